# What each folder of host/ may include: its own files, the contract
# (include/kestrel/), and the folders named in its row, the same list as its
# library's target_link_libraries. A file of another folder, anything of the
# module's folders, or the HTTP library outside the live panel's server is a
# wrong include; every one found is named with its file and line.
#   cmake -DSOURCE=<project folder> -P include_table.cmake
cmake_minimum_required(VERSION 3.25)
#
# A row is "folder: may include"; a folder/stem row (the files stem.h and
# stem.cpp) widens its folder's row for those files alone.
set(rows
    "core:"
    "panel: core"
    "aircraft: core"
    "scenario: core panel aircraft"
    "scenario/scenario_render: core panel aircraft render"
    "render: core panel"
    "live: core panel aircraft scenario render"
    "sheet: core panel scenario render"
    "demo: core scenario render"
    "cli: core panel aircraft scenario render live sheet demo")
# Headers of outside libraries that only some files may include, by the
# start of their path: the HTTP library (Boost.Beast over Asio) is the live
# panel's server's alone.
set(library_rows "boost/: live/server")
set(module_folders "module|platform|gauges|sound|params")

set(allowed_folders "")
foreach(row ${rows})
    string(REGEX MATCH "^([a-z_/]+):(.*)$" _ "${row}")
    set(key ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" may)
    separate_arguments(may UNIX_COMMAND "${may}")
    string(REPLACE "/" "__" variable "${key}")
    string(REGEX REPLACE "/.*" "" own "${key}")
    set(may_${variable} ${own} ${may})
    if(NOT key MATCHES "/")
        list(APPEND allowed_folders ${key})
    endif()
endforeach()

set(found "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE}/host ${SOURCE}/host/*.h ${SOURCE}/host/*.cpp
     ${SOURCE}/host/*.inl)
foreach(source ${sources})
    string(REGEX MATCH "^([^/]+)/" _ "${source}")
    set(folder ${CMAKE_MATCH_1})
    if(NOT folder OR NOT folder IN_LIST allowed_folders)
        list(APPEND found "host/${source}: a file outside the folders of the include table")
        continue()
    endif()
    string(REGEX REPLACE "\\.(h|cpp|inl)$" "" stem "${source}")
    string(REPLACE "/" "__" stem_variable "${stem}")
    if(DEFINED may_${stem_variable})
        set(may ${may_${stem_variable}})
    else()
        set(may ${may_${folder}})
    endif()
    file(STRINGS ${SOURCE}/host/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]host/([^/\">]+)/")
            if(NOT CMAKE_MATCH_1 IN_LIST may)
                list(JOIN may ", " shown_may)
                list(APPEND found "host/${source}: ${line} (${folder}/ may include ${shown_may})")
            endif()
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<](${module_folders})/")
            list(APPEND found "host/${source}: ${line} (the module is reached only through include/kestrel/)")
        endif()
        foreach(library_row ${library_rows})
            string(REGEX MATCH "^([^:]+): (.*)$" _ "${library_row}")
            set(header ${CMAKE_MATCH_1})
            set(owners ${CMAKE_MATCH_2})
            string(REPLACE "." "\\." header_pattern "${header}")
            if(line MATCHES "[\"<]${header_pattern}" AND NOT stem IN_LIST owners)
                list(APPEND found "host/${source}: ${line} (only ${owners} may include ${header})")
            endif()
        endforeach()
    endforeach()
endforeach()

# No CMake file of host/ compiles anything of the module's folders.
file(GLOB_RECURSE cmake_files ${SOURCE}/host/CMakeLists.txt ${SOURCE}/host/*.cmake)
foreach(file ${cmake_files})
    file(STRINGS ${file} lines REGEX "(PROJECT_SOURCE_DIR}|\\.\\./)/?(${module_folders})/")
    foreach(line ${lines})
        list(APPEND found "${file}: ${line}")
    endforeach()
endforeach()

if(found)
    list(JOIN found "\n" shown)
    message(FATAL_ERROR "wrong includes in host/:\n${shown}")
endif()
