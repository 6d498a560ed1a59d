# The reference host reaches the module only through the contract
# (include/kestrel/): no file of host/ includes, and no CMake file of host/
# compiles, anything of the module's folders.
#   cmake -DSOURCE=<project folder> -P includes_only_the_contract.cmake
set(module_folders "module|platform|gauges|sound|params")
set(found "")

# Appends to `found` each line of `files` that `pattern` matches.
function(find_lines pattern)
    foreach(file ${ARGN})
        file(STRINGS ${file} lines REGEX "${pattern}")
        foreach(line ${lines})
            list(APPEND found "${file}: ${line}")
        endforeach()
    endforeach()
    set(found "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources ${SOURCE}/host/*.h ${SOURCE}/host/*.cpp ${SOURCE}/host/*.inl)
file(GLOB_RECURSE cmake_files ${SOURCE}/host/CMakeLists.txt ${SOURCE}/host/*.cmake)
find_lines("^[ \t]*#[ \t]*include[ \t]*[\"<](${module_folders})/" ${sources})
find_lines("(PROJECT_SOURCE_DIR}|\\.\\./)/?(${module_folders})/" ${cmake_files})
if(found)
    list(JOIN found "\n" shown)
    message(FATAL_ERROR "the host reaches behind the contract:\n${shown}")
endif()
