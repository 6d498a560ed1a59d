# The module's resources: resources/kestrel.rc compiled by windres into the
# .res form. Linux: platform/resource_note.cpp carries it inside the module.
# Windows: the same .res turned into a COFF object linked into the DLL, which
# gives the DLL its resource section.
find_program(KESTREL_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres
             DOC "the resource compiler" REQUIRED)
find_program(KESTREL_CPP NAMES cpp DOC "the C preprocessor windres runs" REQUIRED)

file(GLOB KESTREL_RESOURCE_FILES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/resources/*.rc
     ${PROJECT_SOURCE_DIR}/resources/bitmaps/*.bmp
     ${PROJECT_SOURCE_DIR}/resources/waves/*.wav)

set(KESTREL_RESOURCE_SCRIPT ${CMAKE_BINARY_DIR}/resources/kestrel.res)
add_custom_command(
    OUTPUT ${KESTREL_RESOURCE_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${KESTREL_WINDRES} --preprocessor=${KESTREL_CPP} --preprocessor-arg=-xc-header
            -I ${PROJECT_SOURCE_DIR}/resources -O res
            ${PROJECT_SOURCE_DIR}/resources/kestrel.rc -o ${KESTREL_RESOURCE_SCRIPT}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/resources
    DEPENDS ${KESTREL_RESOURCE_FILES}
    COMMENT "Compiling the module's resources"
    VERBATIM)
if(WIN32)
    set(KESTREL_RESOURCE_OBJECT ${CMAKE_BINARY_DIR}/resources/kestrel_res.obj)
    add_custom_command(
        OUTPUT ${KESTREL_RESOURCE_OBJECT}
        COMMAND ${KESTREL_WINDRES} -J res -O coff -i ${KESTREL_RESOURCE_SCRIPT}
                -o ${KESTREL_RESOURCE_OBJECT}
        DEPENDS ${KESTREL_RESOURCE_SCRIPT}
        COMMENT "Making the module's resource section"
        VERBATIM)
    add_custom_target(kestrel_resources
                      DEPENDS ${KESTREL_RESOURCE_SCRIPT} ${KESTREL_RESOURCE_OBJECT})
else()
    add_custom_target(kestrel_resources DEPENDS ${KESTREL_RESOURCE_SCRIPT})
endif()

# kestrel_carry_resources(TARGET): the module TARGET carries the resources,
# and its sources find their bitmap ids by name in "resources/bitmap_ids.h"
# (cmake/bitmap_ids.cmake).
function(kestrel_carry_resources target)
    kestrel_use_bitmap_ids(${target})
    if(WIN32)
        target_sources(${target} PRIVATE ${KESTREL_RESOURCE_OBJECT})
        set_source_files_properties(${KESTREL_RESOURCE_OBJECT}
            TARGET_DIRECTORY ${target}
            PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    else()
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/resource_note.cpp)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/resource_note.cpp
            TARGET_DIRECTORY ${target}
            PROPERTIES
                COMPILE_DEFINITIONS KESTREL_RESOURCE_SCRIPT=${KESTREL_RESOURCE_SCRIPT}
                OBJECT_DEPENDS ${KESTREL_RESOURCE_SCRIPT})
    endif()
    add_dependencies(${target} kestrel_resources)
endfunction()
