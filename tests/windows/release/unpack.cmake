# Unpacks ZIP into FOLDER (emptied first) and checks that it holds one
# folder, TOP, and nothing beside it:
#   cmake -DZIP=... -DFOLDER=... -DTOP=Kestrel_Instruments-1.0.0 -P unpack.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${FOLDER})
file(GLOB unpacked RELATIVE ${FOLDER} ${FOLDER}/*)
if(NOT unpacked STREQUAL "${TOP}" OR NOT IS_DIRECTORY ${FOLDER}/${TOP})
    message(FATAL_ERROR "${ZIP} holds ${unpacked}, not the one folder ${TOP}/")
endif()
