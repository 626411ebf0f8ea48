# A module is a static library made of every .cpp under the given folders.
# A module with no sources yet is an interface library, so later work drops in
# files without touching the build.
function(kelvane_module name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_LIBS})
  endif()
endfunction()

# One GoogleTest executable per group of test folders; skipped while empty.
function(kelvane_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS T_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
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
    # The engine-core benchmarks need the core only, so they build whatever
    # state the other modules are in.
    if(stem MATCHES "^core_")
      target_link_libraries(${prefix}_${stem} PRIVATE kelvane_core benchmark::benchmark)
    else()
      target_link_libraries(${prefix}_${stem} PRIVATE ${B_LIBS} benchmark::benchmark)
    endif()
    target_compile_definitions(${prefix}_${stem} PRIVATE KELVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
