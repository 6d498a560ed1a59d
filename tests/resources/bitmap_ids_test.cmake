# The bitmap ids' header (cmake/bitmap_ids.cmake) on cases of resource-script
# lines, each with the declarations it gives or the line it refuses, and on
# resources/bitmaps.rc itself: every BITMAP line of the script is one name, in
# its gauge's namespace, for that line's id, and the header names nothing else.
#
#   cmake -DSCRIPT=cmake/bitmap_ids.cmake -DRESOURCE_SCRIPT=resources/bitmaps.rc
#         -DSCRATCH=DIR -P bitmap_ids_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SCRIPT RESOURCE_SCRIPT SCRATCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "bitmap_ids_test.cmake: -D${variable}=... is missing")
    endif()
endforeach()
file(MAKE_DIRECTORY ${SCRATCH})
set(failures "")

# Runs the generator on `input`; sets result, error and header.
function(generate input)
    file(WRITE ${SCRATCH}/case.rc "${input}")
    file(REMOVE ${SCRATCH}/case.h)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DINPUT=${SCRATCH}/case.rc -DNAME=case.rc
                -DOUTPUT=${SCRATCH}/case.h -P ${SCRIPT}
        RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    set(header "")
    if(EXISTS ${SCRATCH}/case.h)
        file(READ ${SCRATCH}/case.h header)
    endif()
    set(result "${result}" PARENT_SCOPE)
    set(error "${error}" PARENT_SCOPE)
    set(header "${header}" PARENT_SCOPE)
endfunction()

# The script `input` gives the namespaces and declarations `expected`.
function(expect_names title input expected)
    generate("${input}")
    set(opening "namespace kestrel::bitmap {\n\n")
    set(closing "\n}  // namespace kestrel::bitmap\n")
    string(FIND "${header}" "${opening}" start)
    string(FIND "${header}" "${closing}" end REVERSE)
    if(NOT result EQUAL 0 OR start EQUAL -1 OR end EQUAL -1)
        string(APPEND failures "\n${title}: no header (${result}):\n${error}")
    else()
        string(LENGTH "${opening}" length)
        math(EXPR start "${start} + ${length}")
        math(EXPR length "${end} - ${start}")
        string(SUBSTRING "${header}" ${start} ${length} names)
        if(NOT names STREQUAL expected)
            string(APPEND failures "\n${title}: expected\n${expected}\ngot\n${names}")
        endif()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The script `input` is refused with a message that matches `pattern`.
function(expect_refusal title input pattern)
    generate("${input}")
    # CMake wraps a long message over several indented lines.
    string(REGEX REPLACE "[ \t\n]+" " " error "${error}")
    if(result EQUAL 0)
        string(APPEND failures "\n${title}: not refused; it gave\n${header}")
    elseif(NOT error MATCHES "${pattern}")
        string(APPEND failures "\n${title}: refused, but not with /${pattern}/:\n${error}")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(french "LANGUAGE 0x0C, 0x01\n")
set(english "LANGUAGE 0x09, 0x01\n")
set(refused "case\\.rc:2: a BITMAP line reads ID BITMAP")

# ---- What a script gives

expect_names("an id is named GAUGE::name, the gauge in lower case"
    "${french}40 BITMAP \"bitmaps/0040.bmp\"  // 150 x 25, 8 bpp: Registration: strip: placard strip\n"
    "namespace registration {
inline constexpr std::int32_t strip = 40;  // 150 x 25, 8 bpp: placard strip
}  // namespace registration
")

expect_names("a gauge's neighbouring lines share its namespace, the next gauge opens its own"
    "${french}430 BITMAP \"bitmaps/0430.bmp\"   // 300 x 300, 8 bpp: Airspeed: dial: dial
440 BITMAP \"bitmaps/0440.bmp\"   // 168 x 36, 8 bpp: Airspeed: needle: needle
460 BITMAP \"bitmaps/0460.bmp\"   // 300 x 300, 24 bpp: Vertical_Speed: dial: dial
"
    "namespace airspeed {
inline constexpr std::int32_t dial = 430;  // 300 x 300, 8 bpp: dial
inline constexpr std::int32_t needle = 440;  // 168 x 36, 8 bpp: needle
}  // namespace airspeed

namespace vertical_speed {
inline constexpr std::int32_t dial = 460;  // 300 x 300, 24 bpp: dial
}  // namespace vertical_speed
")

expect_names("a gauge's lines in two language blocks are one gauge's names"
    "${french}280 BITMAP \"bitmaps/0280.bmp\"   // 300 x 300, 8 bpp: RMI: instrument_case: case
${english}300 BITMAP \"bitmaps/0300.bmp\"   // 190 x 26, 8 bpp: RMI: single_pointer: pointer
"
    "namespace rmi {
inline constexpr std::int32_t instrument_case = 280;  // 300 x 300, 8 bpp: case
inline constexpr std::int32_t single_pointer = 300;  // 190 x 26, 8 bpp: pointer
}  // namespace rmi
")

expect_names("a gauge named again after another gauge opens its namespace again"
    "${french}280 BITMAP \"bitmaps/0280.bmp\"   // 300 x 300, 8 bpp: RMI: instrument_case: case
290 BITMAP \"bitmaps/0290.bmp\"   // 210 x 210, 8 bpp: Attitude: horizon_bar: bar
300 BITMAP \"bitmaps/0300.bmp\"   // 190 x 26, 8 bpp: RMI: single_pointer: pointer
"
    "namespace rmi {
inline constexpr std::int32_t instrument_case = 280;  // 300 x 300, 8 bpp: case
}  // namespace rmi

namespace attitude {
inline constexpr std::int32_t horizon_bar = 290;  // 210 x 210, 8 bpp: bar
}  // namespace attitude

namespace rmi {
inline constexpr std::int32_t single_pointer = 300;  // 190 x 26, 8 bpp: pointer
}  // namespace rmi
")

expect_names("comments, blank lines, LANGUAGE and WAVE statements name nothing"
    "// 50 BITMAP \"bitmaps/0050.bmp\"  // 19 x 19, 24 bpp: Kneeboard_Toggle: icon: view icon

${french}  // Recordings
10   WAVE \"waves/10_switch_click.wav\"  // PCM mono 22050 Hz 16 bit: switch click
60 BITMAP \"bitmaps/0060.bmp\"    // 12 x 12, 8 bpp: Map_Toggle: icon: view icon
"
    "namespace map_toggle {
inline constexpr std::int32_t icon = 60;  // 12 x 12, 8 bpp: view icon
}  // namespace map_toggle
")

expect_names("semicolons and brackets of a role are written as they are, a line each"
    "${french}340 BITMAP \"bitmaps/0340.bmp\"   // 32 x 46, 8 bpp: VOR1_ADF_Switch_V: lever_vor1: lever up; towards [VOR 1  
341 BITMAP \"bitmaps/0341.bmp\"   // 32 x 46, 8 bpp: VOR1_ADF_Switch_V: lever_adf: lever down] towards ADF
"
    "namespace vor1_adf_switch_v {
inline constexpr std::int32_t lever_vor1 = 340;  // 32 x 46, 8 bpp: lever up; towards [VOR 1
inline constexpr std::int32_t lever_adf = 341;  // 32 x 46, 8 bpp: lever down] towards ADF
}  // namespace vor1_adf_switch_v
")

expect_names("lines ended by CR LF give what lines ended by LF give"
    "LANGUAGE 0x0C, 0x01\r\n2410 BITMAP \"bitmaps/2410.bmp\"  // 50 x 50, 8 bpp: Gear_Lamp_Front: barber_pole: disc\r\n2411 BITMAP \"bitmaps/2411.bmp\"  // 50 x 50, 8 bpp: Gear_Lamp_Front: up: the word UP\r\n"
    "namespace gear_lamp_front {
inline constexpr std::int32_t barber_pole = 2410;  // 50 x 50, 8 bpp: disc
inline constexpr std::int32_t up = 2411;  // 50 x 50, 8 bpp: the word UP
}  // namespace gear_lamp_front
")

expect_names("the same name in two gauges is two names"
    "${french}370 BITMAP \"bitmaps/0370.bmp\"   // 200 x 200, 8 bpp: Voltmeter: face: dial face
400 BITMAP \"bitmaps/0400.bmp\"   // 150 x 150, 8 bpp: Ammeter: face: dial face
"
    "namespace voltmeter {
inline constexpr std::int32_t face = 370;  // 200 x 200, 8 bpp: dial face
}  // namespace voltmeter

namespace ammeter {
inline constexpr std::int32_t face = 400;  // 150 x 150, 8 bpp: dial face
}  // namespace ammeter
")

# ---- What a script is refused for, at the line

expect_refusal("a line without the name column"
    "${french}440 BITMAP \"bitmaps/0440.bmp\"   // 168 x 36, 8 bpp: Airspeed: needle\n"
    "${refused}")
expect_refusal("a role without the name column, though it has a colon"
    "${french}440 BITMAP \"bitmaps/0440.bmp\"   // 168 x 36, 8 bpp: Airspeed: long needle: white\n"
    "${refused}")
expect_refusal("a name in capitals"
    "${french}440 BITMAP \"bitmaps/0440.bmp\"   // 168 x 36, 8 bpp: Airspeed: Needle: needle\n"
    "${refused}")
expect_refusal("a gauge that is not an identifier"
    "${french}2410 BITMAP \"bitmaps/2410.bmp\"  // 50 x 50, 8 bpp: Gear Lamp: disc: disc\n"
    "${refused}")
expect_refusal("an id with a leading zero, which windres may not read as the same number"
    "${french}0440 BITMAP \"bitmaps/0440.bmp\"  // 168 x 36, 8 bpp: Airspeed: needle: needle\n"
    "${refused}")
expect_refusal("an id in hexadecimal"
    "${french}0x1B8 BITMAP \"bitmaps/0440.bmp\"  // 168 x 36, 8 bpp: Airspeed: needle: needle\n"
    "${refused}")
expect_refusal("a BITMAP keyword in lower case, which windres reads too"
    "${french}440 bitmap \"bitmaps/0440.bmp\"   // 168 x 36, 8 bpp: Airspeed: needle: needle\n"
    "${refused}")
expect_refusal("a line without its size"
    "${french}440 BITMAP \"bitmaps/0440.bmp\"   // Airspeed: needle: needle\n"
    "${refused}")
expect_refusal("a name its gauge already gave, whatever the gauge's case"
    "${french}430 BITMAP \"bitmaps/0430.bmp\"   // 300 x 300, 8 bpp: Airspeed: dial: dial
${english}431 BITMAP \"bitmaps/0431.bmp\"   // 300 x 300, 8 bpp: AIRSPEED: dial: dial
"
    "case\\.rc:4: AIRSPEED: dial already names the id on line 2")

# ---- resources/bitmaps.rc: one name a BITMAP line, for its id, in its gauge

file(READ ${RESOURCE_SCRIPT} script)
execute_process(
    COMMAND ${CMAKE_COMMAND} -DINPUT=${RESOURCE_SCRIPT} -DNAME=resources/bitmaps.rc
            -DOUTPUT=${SCRATCH}/bitmap_ids.h -P ${SCRIPT}
    RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    string(APPEND failures "\nresources/bitmaps.rc is refused:\n${error}")
else()
    # What the script lists, read here on its own: GAUGE::name=id a line.
    string(REGEX MATCHALL
           "\n[0-9]+ BITMAP [^\n]* bpp: [A-Za-z0-9_]+: [a-z0-9_]+:" listed "${script}")
    set(listed_ids "")
    foreach(line IN LISTS listed)
        string(REGEX MATCH "\n([0-9]+) BITMAP .* bpp: ([A-Za-z0-9_]+): ([a-z0-9_]+):$" _ "${line}")
        string(TOLOWER ${CMAKE_MATCH_2} gauge)
        list(APPEND listed_ids "${gauge}::${CMAKE_MATCH_3}=${CMAKE_MATCH_1}")
    endforeach()
    # What the header declares, in the namespace each declaration lies in.
    file(STRINGS ${SCRATCH}/bitmap_ids.h header_lines)
    set(declared_ids "")
    set(namespace "")
    foreach(line IN LISTS header_lines)
        if(line MATCHES "^namespace ([a-z0-9_]+) {$")
            set(namespace ${CMAKE_MATCH_1})
        elseif(line MATCHES "^}  // namespace ")
            set(namespace "")
        elseif(line MATCHES "^inline constexpr std::int32_t ([a-z0-9_]+) = ([0-9]+)")
            list(APPEND declared_ids "${namespace}::${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
        endif()
    endforeach()
    string(REGEX MATCHALL "\n[ \t]*[^ \t\n/]+[ \t]+BITMAP" statements "${script}")
    list(LENGTH statements statement_count)
    list(LENGTH listed_ids listed_count)
    if(NOT statement_count EQUAL listed_count)
        string(APPEND failures "\nresources/bitmaps.rc: ${statement_count} BITMAP statements, "
                               "${listed_count} of them with a size, a gauge and a name")
    endif()
    set(missing "")
    foreach(id IN LISTS listed_ids)
        if(NOT id IN_LIST declared_ids)
            list(APPEND missing ${id})
        endif()
    endforeach()
    set(extra "")
    foreach(id IN LISTS declared_ids)
        if(NOT id IN_LIST listed_ids)
            list(APPEND extra ${id})
        endif()
    endforeach()
    list(LENGTH declared_ids declared_count)
    if(missing OR extra OR NOT declared_count EQUAL listed_count)
        string(APPEND failures "\nresources/bitmaps.rc: the header does not name the script's ids:"
                               "\n  listed, not declared: ${missing}"
                               "\n  declared, not listed: ${extra}"
                               "\n  ${listed_count} listed, ${declared_count} declared")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
