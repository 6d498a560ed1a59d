# Fails unless FILE, a copy kept in the project, is byte for byte what
# `kestrel-host help WORD` prints now, saying how to refresh it.
#   cmake -DHOST=<kestrel-host> -DWORD=--man -DFILE=<copy> -DSHOWN=<name> -P same_as_printed.cmake
execute_process(COMMAND ${HOST} help ${WORD} OUTPUT_VARIABLE printed RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "kestrel-host help ${WORD} ended with ${status}: ${errors}")
endif()
file(READ ${FILE} kept)
if(NOT kept STREQUAL printed)
    message(FATAL_ERROR "${SHOWN} is not what kestrel-host help ${WORD} prints: the commands' "
                        "tables changed since it was written. Write it again:\n"
                        "  build/bin/kestrel-host help ${WORD} > ${SHOWN}")
endif()
