# Writes what `kestrel-host help WORD` prints (--man: the manual page,
# --bash-completion: the bash completion) into OUTPUT, its folder made.
#   cmake -DHOST=<kestrel-host> -DWORD=--man -DOUTPUT=<file> -P host_text.cmake
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${HOST} help ${WORD} OUTPUT_FILE ${OUTPUT}.new
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT}.new)
    message(FATAL_ERROR "${HOST} help ${WORD} ended with ${status}: ${errors}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
