# kestrel-host serve --open with an xdg-open that cannot start a browser but
# hands its file to a stand-in browser (open_page.mjs): the opener is given
# the path of a private file (0600, in a folder only this user may enter), no
# argument carries the token, the file leads to the printed address and is
# gone once the page has connected, and the opener's failure is said.
# Run twice: in a private $XDG_RUNTIME_DIR, and with one others may enter,
# where a private folder of the host's own under $TMPDIR is used instead.
#   cmake -DHOST=kestrel-host -DPANEL=... -DWORK=DIR -DNODE=node -DPAGE_SCRIPT=open_page.mjs
#         -P run_open_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/private ${WORK}/shared ${WORK}/tmp)
file(CHMOD ${WORK}/private DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(CHMOD ${WORK}/shared DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE ${WORK}/bin/xdg-open "#!/bin/sh
printf '%s\\n' \"$@\" > '${WORK}/arguments'
stat -c %a \"$1\" > '${WORK}/mode'
stat -c %a \"$(dirname \"$1\")\" > '${WORK}/folder_mode'
cp \"$1\" '${WORK}/page.html'
'${NODE}' '${PAGE_SCRIPT}' \"$1\" $$ $PPID '${WORK}/result' > '${WORK}/browser.log' 2>&1 &
exit 3
")
file(CHMOD ${WORK}/bin/xdg-open PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

foreach(kind private shared)
    file(REMOVE ${WORK}/arguments ${WORK}/mode ${WORK}/folder_mode ${WORK}/page.html ${WORK}/result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:$ENV{PATH}" ALSOFT_DRIVERS=null
                            XDG_STATE_HOME=${WORK}/state
                            XDG_RUNTIME_DIR=${WORK}/${kind} TMPDIR=${WORK}/tmp
                            timeout -s TERM 30 ${HOST} serve ${PANEL} --port 0 --open
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
    set(context "with XDG_RUNTIME_DIR ${kind} (${result}):\n${out}\n${err}")
    if(NOT out MATCHES "Live panel of [^:]+: (http://127\\.0\\.0\\.1:[0-9]+/\\?token=([0-9a-f]+))")
        message(FATAL_ERROR "no address printed ${context}")
    endif()
    set(url ${CMAKE_MATCH_1})
    set(token ${CMAKE_MATCH_2})
    if(NOT EXISTS ${WORK}/arguments)
        message(FATAL_ERROR "xdg-open was not started ${context}")
    endif()
    file(STRINGS ${WORK}/arguments arguments)
    list(LENGTH arguments count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "xdg-open was given ${count} arguments, not the page's path: ${arguments}")
    endif()
    string(FIND "${arguments}" "${token}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "xdg-open was given the token: ${arguments}")
    endif()
    if(kind STREQUAL "private")
        string(FIND "${arguments}" "${WORK}/private/" at)
    else()
        string(FIND "${arguments}" "${WORK}/tmp/" at)
    endif()
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "the page ${arguments} is not in the private folder expected ${context}")
    endif()
    file(READ ${WORK}/mode mode)
    file(READ ${WORK}/folder_mode folder_mode)
    if(NOT mode MATCHES "^600" OR NOT folder_mode MATCHES "^700")
        message(FATAL_ERROR "the page is mode ${mode} in a folder of mode ${folder_mode}, not 600 in 700")
    endif()
    file(READ ${WORK}/page.html page)
    string(FIND "${page}" "url=${url}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the page does not lead to ${url}:\n${page}")
    endif()
    if(NOT EXISTS ${WORK}/result)
        message(FATAL_ERROR "the stand-in browser did not finish ${context}")
    endif()
    file(READ ${WORK}/result browsed)
    if(NOT browsed STREQUAL "gone")
        message(FATAL_ERROR "once the page had connected, its file was ${browsed} ${context}")
    endif()
    file(GLOB left ${WORK}/tmp/* ${WORK}/private/*)
    if(left)
        message(FATAL_ERROR "left behind: ${left}")
    endif()
    if(NOT err MATCHES "xdg-open could not start a browser: open the address by hand")
        message(FATAL_ERROR "the opener's failure is not said ${context}")
    endif()
    if(NOT out MATCHES "Stopped\\.")
        message(FATAL_ERROR "serve did not stop on SIGTERM ${context}")
    endif()
endforeach()
