# kestrel_gauge_module(TARGET FILE_NAME SOURCES...)
# A gauge module: a shared library named FILE_NAME.gau that exports only
# Linkage and ImportTable. Every other symbol stays inside.
#
# Linux: no unique symbols, so that unloading the library really unloads it and
# a new load starts from the records' static values.
# Windows: a 32-bit DLL whose only exports are the two records marked
# dllexport (module/linkage.h); nothing is exported automatically.
function(kestrel_gauge_module target file_name)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${file_name}
        PREFIX ""
        SUFFIX ".gau"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
    if(WIN32)
        target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols $<$<CONFIG:Release>:-s>)
    else()
        target_compile_options(${target} PRIVATE -fno-gnu-unique)
        target_link_options(${target} PRIVATE
            -Wl,--version-script=${PROJECT_SOURCE_DIR}/module/exports.map
            -Wl,--no-undefined)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                     ${PROJECT_SOURCE_DIR}/module/exports.map)
    endif()
endfunction()
