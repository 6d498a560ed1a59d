# Installs the build into PREFIX (emptied first) and runs the installed host.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBUILT_MODULE=... -DBINDIR=bin
#         -DMODULEDIR=lib/kestrel-instruments
#         -DEXAMPLESDIR=share/kestrel-instruments/examples -DMANDIR=share/man/man1
#         -DCOMPLETIONSDIR=share/bash-completion/completions -P install_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_VARIABLE installing ERROR_VARIABLE installing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${installing}")
endif()

set(host ${PREFIX}/${BINDIR}/kestrel-host)
set(module ${PREFIX}/${MODULEDIR}/Kestrel_Instr.gau)
set(examples ${PREFIX}/${EXAMPLESDIR})
foreach(file ${host} ${module} ${examples}/demo.scenario ${examples}/first_look.scenario
             ${examples}/panels/kestrel_cockpit.cfg ${examples}/panels/first_look.cfg
             ${PREFIX}/${MANDIR}/kestrel-host.1 ${PREFIX}/${COMPLETIONSDIR}/kestrel-host)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(EXISTS ${PREFIX}/${BINDIR}/Kestrel_Instr.gau)
    message(FATAL_ERROR "the module is installed beside the host too")
endif()
file(SHA256 ${BUILT_MODULE} built)
file(SHA256 ${module} installed)
if(NOT built STREQUAL installed)
    message(FATAL_ERROR "${module} is not the module built at ${BUILT_MODULE}")
endif()

# Run from a folder of their own, far from the build.
set(work ${PREFIX}/work)
file(MAKE_DIRECTORY ${work})

# kestrel-host RUN ARGUMENTS...: sets `output` (stdout and stderr) and fails
# unless the host ends with status 0.
function(run_installed_host)
    execute_process(COMMAND ${host} ${ARGN} WORKING_DIRECTORY ${work}
                    OUTPUT_VARIABLE text ERROR_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "kestrel-host ${ARGN} ended with ${status}:\n${text}")
    endif()
    set(output "${text}" PARENT_SCOPE)
endfunction()

run_installed_host(list)
string(CONCAT catalogue
    "^1 Registration 150 yes\n"
    "([0-9]+ [A-Za-z0-9_]+ [0-9]+ (yes|no)\n)*"
    "93 Landing_Placard_VC 40 no\n$")
if(NOT output MATCHES "${catalogue}")
    message(FATAL_ERROR "kestrel-host list printed:\n${output}")
endif()

run_installed_host(run ${examples}/demo.scenario --out ${work}/demo)
string(REGEX REPLACE "[][\\\\.*+?^$()|{}]" "\\\\\\0" examples_pattern "${examples}")
if(NOT output MATCHES "${examples_pattern}/demo\\.scenario: ok\n$")
    message(FATAL_ERROR "the demonstration from the installed examples printed:\n${output}")
endif()
if(NOT EXISTS ${work}/demo/01_cold_and_dark.png)
    message(FATAL_ERROR "the demonstration drew no picture into ${work}/demo")
endif()
message("installed into ${PREFIX}: the host lists the installed module's 93 gauges and flies "
        "${EXAMPLESDIR}/demo.scenario")
