# kestrel-host serve --open with an xdg-open that cannot start a browser: the
# opener is given the printed address, and its failure is said on stderr.
#   cmake -DHOST=kestrel-host -DPANEL=... -DWORK=DIR -P run_open_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(WRITE ${WORK}/bin/xdg-open "#!/bin/sh\nprintf '%s' \"$1\" > '${WORK}/opened'\nexit 3\n")
file(CHMOD ${WORK}/bin/xdg-open PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:$ENV{PATH}" ALSOFT_DRIVERS=null
                        timeout -s TERM 3 ${HOST} serve ${PANEL} --port 0 --open
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT out MATCHES "Live panel of [^:]+: (http://127\\.0\\.0\\.1:[0-9]+/\\?token=[0-9a-f]+)")
    message(FATAL_ERROR "no address printed (${result}):\n${out}\n${err}")
endif()
set(url ${CMAKE_MATCH_1})
if(NOT EXISTS ${WORK}/opened)
    message(FATAL_ERROR "xdg-open was not started:\n${err}")
endif()
file(READ ${WORK}/opened opened)
if(NOT opened STREQUAL url)
    message(FATAL_ERROR "xdg-open was given '${opened}', the printed address is '${url}'")
endif()
if(NOT err MATCHES "xdg-open could not start a browser: open the address by hand")
    message(FATAL_ERROR "the opener's failure is not said:\n${err}")
endif()
if(NOT out MATCHES "Stopped\\.")
    message(FATAL_ERROR "serve did not stop on SIGTERM (${result}):\n${out}")
endif()
