# Every file or folder of the project that the README and docs/ name in
# backticks or link to exists, so that a move or a rename cannot leave the
# read-me pointing at nothing. Names with a pattern in them (`<command>`,
# `*`, `NN`), files of a build folder and what npm installs (node_modules)
# are not looked up.
#   cmake -DSOURCE=<project folder> -P named_files_exist.cmake
cmake_minimum_required(VERSION 3.25)
set(roots "include|module|params|sound|platform|gauges|resources|host|tests|bench|fuzz|examples|scripts|cmake|docs|\\.ci")

file(GLOB documents ${SOURCE}/README.md ${SOURCE}/docs/*.md)
set(missing "")
foreach(document ${documents})
    file(RELATIVE_PATH shown_document ${SOURCE} ${document})
    get_filename_component(folder ${document} DIRECTORY)
    file(READ ${document} text)
    # Square brackets would keep CMake from splitting the lists below.
    string(REPLACE "](" "@link@(" text "${text}")
    string(REPLACE "[" "" text "${text}")
    string(REPLACE "]" "" text "${text}")
    # `path` in backticks, from the project's folder.
    string(REGEX MATCHALL "`(${roots})/[^` ]*`" named "${text}")
    # (path) links, from the document's folder.
    string(REGEX MATCHALL "@link@\\([^)#: ]+\\)" linked "${text}")
    foreach(name ${named})
        string(REGEX REPLACE "^`|`$" "" path "${name}")
        string(REGEX REPLACE "[.,:;]$" "" path "${path}")
        if(path MATCHES "[<>*]|NN|\\.\\.\\.|\\{|node_modules")
            continue()
        endif()
        if(NOT EXISTS ${SOURCE}/${path})
            list(APPEND missing "${shown_document}: `${path}`")
        endif()
    endforeach()
    foreach(link ${linked})
        string(REGEX REPLACE "^@link@\\(|\\)$" "" path "${link}")
        if(NOT EXISTS ${folder}/${path})
            list(APPEND missing "${shown_document}: (${path})")
        endif()
    endforeach()
endforeach()
if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing "\n" shown)
    message(FATAL_ERROR "named in the read-me but not in the project:\n${shown}")
endif()
