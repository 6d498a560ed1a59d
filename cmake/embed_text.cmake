# Text files of the project carried inside a program as C++ constants, so that
# it needs no file beside it (the demonstration's panel and scenario, the live
# panel's page).
#
#   kestrel_embed_text(TARGET NAMESPACE kestrel::host::demo
#                      FILES cockpit_panel ${PROJECT_SOURCE_DIR}/examples/panels/kestrel_cockpit.cfg ...)
#
# writes, for each SYMBOL FILE pair, a source defining
# `const char* const SYMBOL` in the namespace with the file's text, and makes
# TARGET, an object library of those sources, for the library that carries
# them to link. The texts are written by a target of their own, which depends
# on nothing: written as part of the library, they would wait until every
# library it links was built, and its own sources with them. Run as a script
# (-P) it writes one source:
#   cmake -DINPUT=FILE -DNAME=SHOWN -DSYMBOL=... -DNAMESPACE=... -DOUTPUT=... -P embed_text.cmake
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ ${INPUT} text)
    file(WRITE ${OUTPUT}
    "// Generated from ${NAME} by cmake/embed_text.cmake.\n"
    "namespace ${NAMESPACE} {\n"
    "extern const char* const ${SYMBOL};\n"
    "const char* const ${SYMBOL} = R\"kestrel_text(${text})kestrel_text\";\n"
    "}  // namespace ${NAMESPACE}\n")
    return()
endif()

set(KESTREL_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(kestrel_embed_text target)
    cmake_parse_arguments(PARSE_ARGV 1 embed "" "NAMESPACE" "FILES")
    set(sources)
    set(pairs ${embed_FILES})
    while(pairs)
        list(POP_FRONT pairs symbol input)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${input})
        set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
        add_custom_command(
            OUTPUT ${source}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DNAME=${name} -DSYMBOL=${symbol}
                    -DNAMESPACE=${embed_NAMESPACE} -DOUTPUT=${source}
                    -P ${KESTREL_EMBED_TEXT_SCRIPT}
            DEPENDS ${input} ${KESTREL_EMBED_TEXT_SCRIPT}
            COMMENT "Building ${name} into the program"
            VERBATIM)
        list(APPEND sources ${source})
    endwhile()
    add_library(${target} OBJECT ${sources})
endfunction()
