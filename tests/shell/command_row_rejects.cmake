# A command row that disagrees with its handler stops the build, with the
# reason: each row below is compiled alone as the table compiles its rows
# (shell/command_row.h's ZV_COMMAND), the sound one first, so that a failure
# of the others is the check's and not the probe's.
#   cmake -DSOURCE_DIR=<project> -DCXX=<compiler> -DWORK_DIR=<folder> -P command_row_rejects.cmake
cmake_minimum_required(VERSION 3.20)

# handler's parameters | row's word count, template | what the compiler must say ("" = compiles)
set(cases
  "int, float|2, \"df\"|"
  "int, float|2, \"dd\"|a handler parameter is not of its template character's type"
  "double|1, \"f\"|a handler parameter is not of its template character's type"
  "int, char *|2, \"sd\"|a handler parameter is not of its template character's type"
  "int|2, \"dd\"|the handler takes another number of parameters"
  "int|0, nullptr|the handler takes another number of parameters"
  "int|2, \"d\"|the word count is not the length of the argument template"
  "int, float, int, float|4, \"dfdf\"|the dispatcher has no typed call for this argument template"
  "|1, nullptr|a row without argument template takes no words"
  "int|1, \"argv\"|row needs a handler fn(int argc, char **argv)"
)

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 parameters)
  list(GET parts 1 row)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  set(source ${WORK_DIR}/row_${n}.cpp)
  file(WRITE ${source} "#include \"shell/commands.h\"\n#include \"shell/command_row.h\"\n"
    "void handler(${parameters}) {}\n"
    "command_t rows[] = {ZV_COMMAND(\"probe\", handler, ${row}, nullptr, nullptr)};\n")
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${SOURCE_DIR} ${source}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      string(APPEND failures "a sound row (${parameters} | ${row}) did not compile:\n${out}\n")
    endif()
  elseif(status EQUAL 0)
    string(APPEND failures "a row (${parameters} | ${row}) compiled; expected: ${expected}\n")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "a row (${parameters} | ${row}) failed without saying: ${expected}\n${out}\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
