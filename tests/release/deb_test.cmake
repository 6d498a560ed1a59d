# Builds the Debian package of BUILD_DIR with CPack into SCRATCH (emptied
# first) and checks it as a user's dpkg would see it: its control fields, a
# Depends that names the package of every library the host and the module
# link and of every font the renderer asks fontconfig for (each found on this
# machine with dpkg -S), and nothing stale; its files, extracted into
# SCRATCH/root; and the extracted host listing the extracted module's 93
# gauges by itself.
#
#   cmake -DBUILD_DIR=... -DSOURCE=... -DSCRATCH=... -DCPACK=cpack -DREADELF=readelf
#         -DPACKAGE=kestrel-instruments -DVERSION=1.0.0 -DLIBRARIES=a,b -DFONTS=c,d
#         -DBUILT_MODULE=... -DBINDIR=bin -DMODULEDIR=... -DEXAMPLESDIR=... -DDOCDIR=...
#         -P deb_test.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
string(REPLACE "," ";" FONTS "${FONTS}")

# Runs a command; sets `output` to what it printed, and fails unless it ends
# with status 0.
function(run)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " shown)
        message(FATAL_ERROR "${shown} ended with ${status}:\n${text}${errors}")
    endif()
    set(output "${text}" PARENT_SCOPE)
endfunction()

# The package names of a Depends field, without versions or alternatives' bars.
function(depends_names field out)
    string(REGEX REPLACE "\\([^)]*\\)" "" field "${field}")
    string(REGEX REPLACE "[,|]" ";" field "${field}")
    set(names "")
    foreach(name IN LISTS field)
        string(STRIP "${name}" name)
        if(NOT name STREQUAL "")
            list(APPEND names ${name})
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The packages (architecture left out) that hold a file matching PATTERN.
function(owners pattern out)
    execute_process(COMMAND dpkg -S "${pattern}" OUTPUT_VARIABLE text ERROR_QUIET)
    string(REGEX MATCHALL "(^|\n)[^:\n]+(:[a-z0-9]+)?: " found "${text}")
    set(names "")
    foreach(item IN LISTS found)
        string(REGEX REPLACE "^\n?([^:]+).*$" "\\1" name "${item}")
        string(REPLACE "," ";" name "${name}")  # a file held by several: "a, b: /path"
        foreach(one IN LISTS name)
            string(STRIP "${one}" one)
            list(APPEND names ${one})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Whether any of the packages HELD_BY is named in the Depends list DEPENDS.
function(any_named held_by depends out)
    set(named FALSE)
    foreach(owner IN LISTS held_by)
        if(owner IN_LIST depends)
            set(named TRUE)
        endif()
    endforeach()
    set(${out} ${named} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH})
run(dpkg --print-architecture)
string(STRIP "${output}" architecture)
set(deb ${SCRATCH}/${PACKAGE}_${VERSION}_${architecture}.deb)
if(NOT EXISTS ${deb})
    file(GLOB made ${SCRATCH}/*.deb)
    message(FATAL_ERROR "cpack made ${made}, not ${deb}")
endif()

# --- The control file
run(dpkg-deb -I ${deb})
set(control "${output}")
foreach(field Package Version Architecture)
    set(expected_Package ${PACKAGE})
    set(expected_Version ${VERSION})
    set(expected_Architecture ${architecture})
    if(NOT control MATCHES "\n ${field}: ([^\n]*)\n" OR
       NOT CMAKE_MATCH_1 STREQUAL expected_${field})
        message(FATAL_ERROR "${field} is not ${expected_${field}}:\n${control}")
    endif()
endforeach()
if(NOT control MATCHES "\n Depends: ([^\n]*)\n")
    message(FATAL_ERROR "the package has no Depends:\n${control}")
endif()
depends_names("${CMAKE_MATCH_1}" depends)
foreach(name IN LISTS LIBRARIES FONTS)
    if(NOT name IN_LIST depends)
        message(FATAL_ERROR "Depends does not name ${name}: ${depends}")
    endif()
endforeach()

# --- The files
set(root ${SCRATCH}/root)
run(dpkg-deb -x ${deb} ${root})
set(prefix ${root}/usr)
set(host ${prefix}/${BINDIR}/kestrel-host)
set(module ${prefix}/${MODULEDIR}/Kestrel_Instr.gau)
foreach(file ${host} ${module} ${prefix}/${EXAMPLESDIR}/demo.scenario
             ${prefix}/${EXAMPLESDIR}/panels/kestrel_trainer.cfg
             ${prefix}/${EXAMPLESDIR}/panels/kestrel_trainer_panel.bmp
             ${prefix}/${DOCDIR}/copyright
             ${prefix}/share/man/man1/kestrel-host.1
             ${prefix}/share/bash-completion/completions/kestrel-host)
    if(NOT EXISTS ${file})
        file(RELATIVE_PATH shown ${root} ${file})
        message(FATAL_ERROR "the package does not hold /${shown}")
    endif()
endforeach()
# The package carries the programs stripped of their debugging sections.
set(stripped ${SCRATCH}/stripped_module.gau)
file(COPY_FILE ${BUILT_MODULE} ${stripped})
run(${STRIP} ${stripped})
file(SHA256 ${stripped} built)
file(SHA256 ${module} packed)
file(SHA256 ${SOURCE}/LICENSE licence)
file(SHA256 ${prefix}/${DOCDIR}/copyright copyright)
if(NOT built STREQUAL packed)
    message(FATAL_ERROR "the package's module is not the one built at ${BUILT_MODULE}, stripped")
endif()
if(NOT licence STREQUAL copyright)
    message(FATAL_ERROR "/usr/${DOCDIR}/copyright is not LICENSE")
endif()

# --- Depends against what the programs link and the fonts they ask for
set(needed_owners "")
foreach(program ${host} ${module})
    run(${READELF} -d ${program})
    string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" needed "${output}")
    foreach(entry IN LISTS needed)
        string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" library "${entry}")
        owners("*/${library}" held_by)
        if(held_by STREQUAL "")
            message(FATAL_ERROR "no installed package holds ${library}, which ${program} links")
        endif()
        any_named("${held_by}" "${depends}" named)
        if(NOT named)
            message(FATAL_ERROR "${library} (of ${held_by}) is linked but not in Depends: ${depends}")
        endif()
        list(APPEND needed_owners ${held_by})
    endforeach()
endforeach()
foreach(name IN LISTS LIBRARIES)
    if(NOT name IN_LIST needed_owners)
        message(FATAL_ERROR "Depends names ${name}, which holds no library the programs link")
    endif()
endforeach()
file(READ ${SOURCE}/host/render/fonts.cpp fonts)
if(NOT fonts MATCHES "face_aliases\\[\\] = {([^;]*)};")
    message(FATAL_ERROR "host/render/fonts.cpp has no face_aliases table")
endif()
string(REGEX MATCHALL "{\"[^\"]+\", \"[^\"]+\"}" aliases "${CMAKE_MATCH_1}")
if(aliases STREQUAL "")
    message(FATAL_ERROR "no font in host/render/fonts.cpp's face_aliases")
endif()
foreach(alias IN LISTS aliases)
    string(REGEX REPLACE "^{\"[^\"]+\", \"([^\"]+)\"}$" "\\1" family "${alias}")
    run(fc-match -f "%{family}|%{file}" "${family}")
    if(NOT output MATCHES "^${family}(,[^|]*)?\\|(.+)$")
        message(FATAL_ERROR "${family} is not installed here (fc-match: ${output})")
    endif()
    owners("${CMAKE_MATCH_2}" held_by)
    any_named("${held_by}" "${depends}" named)
    if(NOT named)
        message(FATAL_ERROR "the font ${family} (${CMAKE_MATCH_2}, of ${held_by}) is not in Depends")
    endif()
endforeach()

# --- The extracted host finds the extracted module by itself
set(work ${SCRATCH}/work)
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${host} list WORKING_DIRECTORY ${work}
                OUTPUT_VARIABLE listed ERROR_VARIABLE listed RESULT_VARIABLE status)
string(CONCAT catalogue
    "^1 Registration 150 yes\n"
    "([0-9]+ [A-Za-z0-9_]+ [0-9]+ (yes|no)\n)*"
    "93 Landing_Placard_VC 40 no\n$")
if(NOT status EQUAL 0 OR NOT listed MATCHES "${catalogue}")
    message(FATAL_ERROR "the extracted kestrel-host list ended with ${status}:\n${listed}")
endif()
message("${deb}: ${PACKAGE} ${VERSION} ${architecture}, Depends ${depends}; "
        "the extracted host lists the extracted module's 93 gauges")
