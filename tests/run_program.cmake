# Runs a program (kestrel-host, or a Windows program under Wine) and prints
# everything it wrote, stdout and stderr in the order written, followed by
# "[exit N]", so that one regular expression checks both what it said and how
# it ended. Windows line ends are printed as "\n", so that one expression
# serves both builds. With -DSPLIT=ON the two streams are printed apart, each
# after its name: "stdout:\n...stderr:\n...[exit N]".
#
#   cmake [-DSPLIT=ON] -P run_program.cmake -- PROGRAM [ARGUMENTS...]
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after_separator)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(after_separator TRUE)
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "run_program.cmake: no program after --")
endif()

if(SPLIT)
    execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                    RESULT_VARIABLE status)
    string(REPLACE "\r\n" "\n" output "${output}")
    string(REPLACE "\r\n" "\n" errors "${errors}")
    message("stdout:\n${output}stderr:\n${errors}[exit ${status}]")
else()
    execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE status)
    string(REPLACE "\r\n" "\n" output "${output}")
    message("${output}[exit ${status}]")
endif()
