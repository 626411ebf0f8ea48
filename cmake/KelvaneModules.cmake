# A module is a static library made of every .cpp under the given folders;
# a folder of headers only makes an interface library. USES names the other
# modules it may include and links (kelvane_<name>); LIBS adds outside
# libraries. The USES arrows are recorded as the module graph, which the
# layer_graph test holds every include to.
# Sets OUT to every .cpp under the given folders of the source tree.
function(kelvane_sources out)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(kelvane_module name)
  cmake_parse_arguments(M "" "" "USES;LIBS" ${ARGN})
  kelvane_sources(sources ${M_UNPARSED_ARGUMENTS})
  set(uses)
  foreach(module IN LISTS M_USES)
    list(APPEND uses kelvane_${module})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${uses} ${M_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${uses} ${M_LIBS})
  endif()
  string(REPLACE "kelvane_" "" layer ${name})
  string(JOIN "," arrows ${M_USES})
  set_property(GLOBAL APPEND PROPERTY KELVANE_MODULE_GRAPH "${layer}:${arrows}")
endfunction()

# Writes the recorded module graph for the layer check, one module a line:
# "physics:core,geometry".
function(kelvane_write_module_graph file)
  get_property(graph GLOBAL PROPERTY KELVANE_MODULE_GRAPH)
  list(JOIN graph "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

# One GoogleTest executable per group of test folders; none for an empty group.
function(kelvane_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  kelvane_sources(sources ${T_UNPARSED_ARGUMENTS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KELVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A hung test fails after two minutes instead of stalling the run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES TIMEOUT 120)
endfunction()

# Each bench/*.cpp is its own Google Benchmark program.
function(kelvane_benchmarks prefix)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS found)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${prefix}_${stem} ${src})
    target_include_directories(${prefix}_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    # The engine-core benchmarks link the core alone, so they measure it
    # without the rest of the engine.
    if(stem MATCHES "^core_")
      target_link_libraries(${prefix}_${stem} PRIVATE kelvane_core benchmark::benchmark)
    else()
      target_link_libraries(${prefix}_${stem} PRIVATE ${B_LIBS} benchmark::benchmark)
    endif()
    target_compile_definitions(${prefix}_${stem} PRIVATE KELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
