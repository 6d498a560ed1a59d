# Unpacks ZIP into FOLDER (emptied first): cmake -DZIP=... -DFOLDER=... -P unpack.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${FOLDER})
file(GLOB unpacked RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT unpacked)
if(NOT unpacked STREQUAL "Kestrel_Instr.gau;README.txt;panel.cfg")
    message(FATAL_ERROR "${ZIP} holds ${unpacked}, not Kestrel_Instr.gau, README.txt and panel.cfg")
endif()
