# kestrel_gauge_module(TARGET FILE_NAME SOURCES...)
# A gauge module: a shared library named FILE_NAME.gau that exports only
# Linkage and ImportTable. Every other symbol stays inside.
#
# Its sources are never compiled as unity sources (CMAKE_UNITY_BUILD): each
# gauge's source unit names its records and callbacks as the others do.
#
# Linux: no unique symbols, so that unloading the library really unloads it and
# a new load starts from the records' static values.
# Windows: a 32-bit DLL whose only exports are the two records marked
# dllexport (module/linkage.h); nothing is exported automatically.
#
# In the fuzz build the sanitizers' and libFuzzer's hooks are linked into the
# programs only, and a module finds them in the program that loads it: every
# symbol must then not be resolved when the module is linked.
option(KESTREL_MODULE_HOOKS_FROM_PROGRAM
       "Modules take the sanitizer and coverage hooks from the loading program (fuzz build)" OFF)
function(kestrel_gauge_module target file_name)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${file_name}
        PREFIX ""
        SUFFIX ".gau"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        UNITY_BUILD OFF)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
    if(WIN32)
        target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols $<$<CONFIG:Release>:-s>)
    else()
        # GCC marks some symbols unique, which keeps a library loaded; clang never does.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
        target_link_options(${target} PRIVATE
            -Wl,--version-script=${PROJECT_SOURCE_DIR}/module/exports.map
            $<$<NOT:$<BOOL:${KESTREL_MODULE_HOOKS_FROM_PROGRAM}>>:-Wl,--no-undefined>)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                     ${PROJECT_SOURCE_DIR}/module/exports.map)
    endif()
endfunction()
