# The host's and the tests' C++ files are in the project's format
# (.clang-format): clang-format would change none of them. Every file it
# would change is named.
#   cmake -DSOURCE=<project folder> -DCLANG_FORMAT=<program> -P formatted.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files ${SOURCE}/host/*.cpp ${SOURCE}/host/*.h ${SOURCE}/tests/*.cpp
     ${SOURCE}/tests/*.h)
list(FILTER files EXCLUDE REGEX "/node_modules/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${files}
                WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    string(REGEX MATCHALL "[^\n]*(\\.cpp|\\.h):[0-9]+:[0-9]+: error" lines "${report}")
    set(named "")
    foreach(line ${lines})
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${line}")
        file(RELATIVE_PATH file ${SOURCE} ${file})
        list(APPEND named ${file})
    endforeach()
    list(REMOVE_DUPLICATES named)
    list(JOIN named "\n  " shown)
    message(FATAL_ERROR "not in the project's format (clang-format -i FILE):\n  ${shown}")
endif()
