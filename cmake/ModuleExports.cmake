# What a program must hold and export for a module it loads whose calls into
# the program are left open: reads the module's dynamic symbols (NM -D) and
# writes OUT.ld, a linker script that makes the program keep every function
# and object of ours the module calls, and OUT.list, a dynamic list of those
# and of the module's own copies of our inline functions, their statics and
# guards, so both use the program's.
#   cmake -DNM=nm -DMODULE=kelvane-physics.so -DOUT=physics_module_exports -P ModuleExports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -D ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D ${MODULE} failed")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(needed)
set(shared)
foreach(line IN LISTS lines)
  # Ours only (Kelvane's namespace); versioned ones are the system's.
  if(NOT line MATCHES "^[0-9a-f ]+ ([UWVu]) ([^ @]*7Kelvane[^ @]*)$")
    continue()
  endif()
  list(APPEND shared ${CMAKE_MATCH_2})
  if(CMAKE_MATCH_1 STREQUAL "U")
    list(APPEND needed ${CMAKE_MATCH_2})
  endif()
endforeach()
list(JOIN needed "\n  " needed_text)
list(JOIN shared ";\n  " shared_text)
file(WRITE ${OUT}.ld "EXTERN(\n  ${needed_text}\n)\n")
file(WRITE ${OUT}.list "{\n  ${shared_text};\n};\n")
