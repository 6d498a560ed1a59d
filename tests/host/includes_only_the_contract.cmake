# The reference host reaches the module only through the contract
# (include/kestrel/): no file of host/ includes, and no CMake file of host/
# compiles, anything of the module's folders.
#   cmake -DSOURCE=<project folder> -P includes_only_the_contract.cmake
set(module_folders "module|platform|gauges|sound|params")
file(GLOB_RECURSE sources ${SOURCE}/host/*.h ${SOURCE}/host/*.cpp ${SOURCE}/host/*.inl)
file(GLOB_RECURSE cmake_files ${SOURCE}/host/CMakeLists.txt ${SOURCE}/host/*.cmake)
set(found "")
foreach(file ${sources})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${module_folders})/")
    foreach(line ${lines})
        list(APPEND found "${file}: ${line}")
    endforeach()
endforeach()
foreach(file ${cmake_files})
    file(STRINGS ${file} lines REGEX "(PROJECT_SOURCE_DIR}|\\.\\./)/?(${module_folders})/")
    foreach(line ${lines})
        list(APPEND found "${file}: ${line}")
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" shown)
    message(FATAL_ERROR "the host reaches behind the contract:\n${shown}")
endif()
