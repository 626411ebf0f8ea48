# Runs PROGRAM with ARGS; fails unless it exits with 0 and its output holds
# each line of EXPECTED in that order (other lines may come between them).
# Plain string searches only: a CMake list would split lines at their
# semicolons. A program that exits with 77 has said why it cannot run here;
# the line "skipped: ..." tells ctest.
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
message("${out}")
if(status EQUAL 77)
  message(FATAL_ERROR "skipped: the program cannot run here (exit status 77)")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}\n${err}")
endif()
file(READ ${EXPECTED} wanted)
set(rest "\n${out}")
while(NOT wanted STREQUAL "")
  string(FIND "${wanted}" "\n" end)
  if(end EQUAL -1)
    set(line "${wanted}")
    set(wanted "")
  else()
    string(SUBSTRING "${wanted}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${wanted}" ${end} -1 wanted)
  endif()
  # A whole line: a newline before it and one after it.
  string(FIND "${rest}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected, after the lines before it: ${line}")
  endif()
  string(LENGTH "\n${line}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endwhile()
