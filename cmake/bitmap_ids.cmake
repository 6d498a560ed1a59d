# The bitmap ids named for the gauges' code: a header generated at build time
# from resources/bitmaps.rc, the one list of ids, so that a name can never
# stand for another id than its line gives. Every BITMAP line's comment reads
#     // W x H, 8 bpp: GAUGE: name: role
# and its id becomes bitmap::GAUGE::name, GAUGE in lower case:
#     3400 BITMAP "bitmaps/3400.bmp"  // 320 x 320, 8 bpp: VOR1_Indicator: face: ...
# gives kestrel::bitmap::vor1_indicator::face = 3400.
#
#   kestrel_use_bitmap_ids(TARGET)
#
# lets TARGET's sources include "resources/bitmap_ids.h" (kestrel_carry_resources
# does it for every module that carries the resources). Run as a script (-P)
# it writes the header:
#   cmake -DINPUT=bitmaps.rc -DNAME=SHOWN -DOUTPUT=bitmap_ids.h -P bitmap_ids.cmake
# and stops with NAME:LINE: what is wrong at a BITMAP line it cannot name:
# one without the name column, with an id written other than in plain decimal
# (windres would not read it as the same number), or with a name its gauge
# already gave to another line.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ ${INPUT} text)
    # One list item a line (file(READ) has dropped the CRs of CR LF); the
    # text's own semicolons and brackets, which would split or join CMake's
    # list items, are kept aside.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    # A BITMAP statement, whatever its id is written as (windres reads the
    # keyword in any case; a comment line starts with /), and one this script
    # can name.
    set(space "[ \t]")
    set(bitmap_statement "^${space}*[^ \t/][^ \t]*${space}+[Bb][Ii][Tt][Mm][Aa][Pp](${space}|$)")
    string(CONCAT named_line
        "^${space}*([1-9][0-9]*)${space}+BITMAP${space}+\"[^\"]+\"${space}*//${space}*"
        "([0-9]+ x [0-9]+, (8|24) bpp): ([A-Za-z][A-Za-z0-9_]*): ([a-z][a-z0-9_]*): "
        "(.*[^ \t])${space}*$")

    set(body "")
    set(open_gauge "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "${bitmap_statement}")
            continue()
        endif()
        if(NOT line MATCHES "${named_line}")
            message(FATAL_ERROR
                "${NAME}:${number}: a BITMAP line reads ID BITMAP \"FILE\" "
                "// W x H, N bpp: GAUGE: name: role, the id in decimal without leading zeros, "
                "GAUGE and name identifiers, name in lower case")
        endif()
        set(id ${CMAKE_MATCH_1})
        set(picture ${CMAKE_MATCH_2})
        set(gauge_as_written ${CMAKE_MATCH_4})
        string(TOLOWER ${CMAKE_MATCH_4} gauge)
        set(name ${CMAKE_MATCH_5})
        set(role ${CMAKE_MATCH_6})
        if(DEFINED line_of_${gauge}.${name})
            message(FATAL_ERROR
                "${NAME}:${number}: ${gauge_as_written}: ${name} already names the id on line "
                "${line_of_${gauge}.${name}}")
        endif()
        set(line_of_${gauge}.${name} ${number})
        if(NOT gauge STREQUAL open_gauge)
            if(open_gauge)
                string(APPEND body "}  // namespace ${open_gauge}\n\n")
            endif()
            string(APPEND body "namespace ${gauge} {\n")
            set(open_gauge ${gauge})
        endif()
        string(APPEND body
            "inline constexpr std::int32_t ${name} = ${id};  // ${picture}: ${role}\n")
    endforeach()
    if(open_gauge)
        string(APPEND body "}  // namespace ${open_gauge}\n")
    endif()
    string(REPLACE "<semicolon>" ";" body "${body}")
    string(REPLACE "<open>" "[" body "${body}")
    string(REPLACE "<close>" "]" body "${body}")

    string(CONCAT header
        "// Generated from ${NAME} by cmake/bitmap_ids.cmake: edit the resource\n"
        "// script, not this file. The id of every bitmap the module carries, named\n"
        "// bitmap::GAUGE::name after the gauge and the name column of its line.\n"
        "#pragma once\n"
        "\n"
        "#include <cstdint>\n"
        "\n"
        "namespace kestrel::bitmap {\n"
        "\n"
        "${body}"
        "\n"
        "}  // namespace kestrel::bitmap\n")
    # Written only when it changes: an edit of the script outside its BITMAP
    # lines rebuilds nothing.
    set(written "")
    if(EXISTS ${OUTPUT})
        file(READ ${OUTPUT} written)
    endif()
    if(NOT written STREQUAL header)
        file(WRITE ${OUTPUT} "${header}")
    endif()
    return()
endif()

set(KESTREL_BITMAP_IDS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
set(KESTREL_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
set(KESTREL_BITMAP_IDS_HEADER ${KESTREL_GENERATED_INCLUDE_DIR}/resources/bitmap_ids.h)

add_custom_command(
    OUTPUT ${KESTREL_BITMAP_IDS_HEADER}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/resources/bitmaps.rc
            -DNAME=resources/bitmaps.rc -DOUTPUT=${KESTREL_BITMAP_IDS_HEADER}
            -P ${KESTREL_BITMAP_IDS_SCRIPT}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/bitmaps.rc ${KESTREL_BITMAP_IDS_SCRIPT}
    COMMENT "Naming the bitmap ids of resources/bitmaps.rc"
    VERBATIM)
add_custom_target(kestrel_bitmap_ids DEPENDS ${KESTREL_BITMAP_IDS_HEADER})

function(kestrel_use_bitmap_ids target)
    target_include_directories(${target} PRIVATE ${KESTREL_GENERATED_INCLUDE_DIR})
    add_dependencies(${target} kestrel_bitmap_ids)
endfunction()
