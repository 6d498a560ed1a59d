# Writes the Windows release: a zip holding the module, a panel.cfg of the
# whole cockpit in the simulator's form and a read-me.
#
#   cmake -DMODULE=Kestrel_Instr.gau -DSOURCE_DIR=... -DVERSION=1.0.0
#         -DOUTPUT=.../Kestrel_Instruments-1.0.0-win32.zip -P windows_release.cmake
#
# The cockpit is examples/panels/kestrel_cockpit.cfg with every gauge line
# written out in full, MODULE!GAUGE, X, Y, W, H[, PARAMETERS]: where the
# example leaves the height (or both) to the host, they are worked out from
# the gauge's background picture as the reference host does (the width kept,
# the height to its aspect, rounded half away from zero). The gauges' names
# and backgrounds come from resources/art/layout.json, the module's own
# layout (checked against the built module by artwork.layout_is_the_modules),
# the pictures' sizes from resources/bitmaps.rc.
foreach(variable MODULE SOURCE_DIR VERSION OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "windows_release.cmake: -D${variable}=... is missing")
    endif()
endforeach()
set(cockpit ${SOURCE_DIR}/examples/panels/kestrel_cockpit.cfg)

# --- The gauges: names in catalogue order, background sizes
file(READ ${SOURCE_DIR}/resources/art/layout.json layout)
# Brackets would hold CMake's list items together.
string(REPLACE "[" "(" layout "${layout}")
string(REPLACE "]" ")" layout "${layout}")
string(REGEX MATCHALL
       "{\"name\": \"[A-Za-z0-9_]+\", \"elements\": \\(\n  {\"depth\": [0-9]+, \"kind\": \"[a-z]+\", \"bitmap\": -?[0-9]+"
       rows "${layout}")
file(READ ${SOURCE_DIR}/resources/bitmaps.rc bitmap_list)
set(gauges "")
foreach(row IN LISTS rows)
    string(REGEX MATCH "\"name\": \"([A-Za-z0-9_]+)\".*\"bitmap\": (-?[0-9]+)$" _ "${row}")
    set(name ${CMAKE_MATCH_1})
    set(bitmap ${CMAKE_MATCH_2})
    if(NOT bitmap_list MATCHES "\n0*${bitmap} BITMAP [^\n]*// ([0-9]+) x ([0-9]+),")
        message(FATAL_ERROR "${name}: bitmap ${bitmap} has no size in resources/bitmaps.rc")
    endif()
    set(width_${name} ${CMAKE_MATCH_1})
    set(height_${name} ${CMAKE_MATCH_2})
    list(APPEND gauges ${name})
endforeach()
list(LENGTH gauges count)
if(count EQUAL 0)
    message(FATAL_ERROR "no gauge found in resources/art/layout.json")
endif()

# --- panel.cfg
set(crlf "\r\n")
string(CONCAT panel
    "// panel.cfg: the Kestrel trainer's whole cockpit, every gauge of Kestrel_Instr.gau${crlf}"
    "// (Kestrel Instruments ${VERSION}). Put it in the aircraft's panel folder and${crlf}"
    "// Kestrel_Instr.gau in the simulator's Gauges folder. A gauge line is${crlf}"
    "// gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT[, PARAMETERS] in the pixels${crlf}"
    "// of its window.${crlf}")
file(READ ${cockpit} text)
string(REPLACE "\r" "" text "${text}")
# One list item a line: the file's own semicolons are kept aside.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(header TRUE)  # the example's opening comment, which speaks of the host
set(number 0)
set(gauge_pattern
    "^(gauge[0-9]+)[ \t]*=[ \t]*([^!]+)!([A-Za-z0-9_]+)[ \t]*,[ \t]*(-?[0-9]+)[ \t]*,[ \t]*(-?[0-9]+)[ \t]*(.*)$")
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(header)
        if(line MATCHES "^//")
            continue()
        endif()
        set(header FALSE)
    endif()
    if(line MATCHES "^[ \t]*gauge[0-9]+[ \t]*=")
        if(NOT line MATCHES "${gauge_pattern}")
            message(FATAL_ERROR "${cockpit}:${number}: a gauge line this packager cannot read")
        endif()
        set(key ${CMAKE_MATCH_1})
        set(module ${CMAKE_MATCH_2})
        set(name ${CMAKE_MATCH_3})
        set(x ${CMAKE_MATCH_4})
        set(y ${CMAKE_MATCH_5})
        set(rest "${CMAKE_MATCH_6}")
        if(NOT DEFINED width_${name})
            message(FATAL_ERROR "${cockpit}:${number}: the module has no gauge ${name}")
        endif()
        set(w "")
        set(h "")
        set(parameters "")
        if(rest MATCHES "^,[ \t]*([0-9]*)[ \t]*(,[ \t]*([0-9]*)[ \t]*(,(.*))?)?$")
            set(w "${CMAKE_MATCH_1}")
            set(h "${CMAKE_MATCH_3}")
            set(parameters "${CMAKE_MATCH_5}")
            set(has_parameters "${CMAKE_MATCH_4}")
        elseif(NOT rest STREQUAL "")
            message(FATAL_ERROR "${cockpit}:${number}: a gauge line this packager cannot read")
        endif()
        if(w STREQUAL "" AND h STREQUAL "")
            set(w ${width_${name}})
            set(h ${height_${name}})
        elseif(h STREQUAL "")
            # w x height / width, to the nearest whole pixel (at least one).
            math(EXPR h "(2 * ${w} * ${height_${name}} + ${width_${name}}) / (2 * ${width_${name}})")
            if(h LESS 1)
                set(h 1)
            endif()
        elseif(w STREQUAL "")
            message(FATAL_ERROR "${cockpit}:${number}: a height without a width")
        endif()
        set(line "${key}=${module}!${name}, ${x}, ${y}, ${w}, ${h}")
        if(has_parameters)
            string(APPEND line ",${parameters}")
        endif()
    endif()
    string(APPEND panel "${line}${crlf}")
endforeach()
string(REPLACE "<semicolon>" ";" panel "${panel}")
string(REGEX REPLACE "(\r\n)+$" "\r\n" panel "${panel}")

# --- README.txt
string(CONCAT readme
    "Kestrel Instruments ${VERSION} for the simulator (32-bit Windows)${crlf}"
    "${crlf}"
    "Kestrel_Instr.gau is the gauge module of a single-engine military trainer's${crlf}"
    "cockpit: ${count} gauges (flight instruments, engine and systems dials, a radio${crlf}"
    "stack, switches, levers, lamps, click sounds and voice call-outs).${crlf}"
    "${crlf}"
    "Installing${crlf}"
    "${crlf}"
    "1. Copy Kestrel_Instr.gau into the simulator's Gauges folder.${crlf}"
    "2. Copy panel.cfg into the aircraft's panel folder (keep the aircraft's own${crlf}"
    "   panel.cfg aside first), or copy the gauge lines you want from it into the${crlf}"
    "   aircraft's panel.cfg. It lays out the whole cockpit in three windows: the${crlf}"
    "   main panel, the radio stack and the throttle quadrant.${crlf}"
    "${crlf}"
    "Naming the gauges${crlf}"
    "${crlf}"
    "A gauge is named in panel.cfg by the module's file name without .gau and the${crlf}"
    "gauge's name, Kestrel_Instr!GAUGE, one line a gauge in a window section:${crlf}"
    "${crlf}"
    "    gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT${crlf}"
    "${crlf}"
    "X and Y place the gauge's top-left corner and WIDTH and HEIGHT give its size,${crlf}"
    "in the pixels of the window. The gauges, each with the size of its pictures${crlf}"
    "in pixels:${crlf}"
    "${crlf}")
foreach(name IN LISTS gauges)
    string(LENGTH "Kestrel_Instr!${name}" length)
    math(EXPR pad "42 - ${length}")
    if(pad LESS 1)
        set(pad 1)
    endif()
    string(REPEAT " " ${pad} spaces)
    string(APPEND readme "    Kestrel_Instr!${name}${spaces}${width_${name}} x ${height_${name}}${crlf}")
endforeach()

# --- The zip
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(output_name ${OUTPUT} NAME_WE)
set(stage ${output_dir}/${output_name}.files)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY_FILE ${MODULE} ${stage}/Kestrel_Instr.gau)
file(WRITE ${stage}/panel.cfg "${panel}")
file(WRITE ${stage}/README.txt "${readme}")
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip
                        "--mtime=2000-01-01 00:00:00 UTC" Kestrel_Instr.gau panel.cfg README.txt
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
file(REMOVE_RECURSE ${stage})
message("wrote ${OUTPUT}: Kestrel_Instr.gau, panel.cfg (${count} gauges), README.txt")
