# Writes the Windows release: a zip holding one folder,
# Kestrel_Instruments-VERSION/, with the module (Gauges/Kestrel_Instr.gau),
# the trainer's example panel in the simulator's form (panel/: panel.cfg and
# its background bitmap), README.txt, the gauge reference as offline HTML
# (reference/, drawn by the Linux host's `sheet`), LICENSE.txt and
# CHANGES.txt, the text files in Windows line ends.
#
#   cmake -DMODULE=Kestrel_Instr.gau -DSOURCE_DIR=... -DVERSION=1.0.0
#         -DOUTPUT=.../Kestrel_Instruments-1.0.0-win32.zip
#         -DLINUX_BUILD=<the demo preset's build tree> -P windows_release.cmake
#
# The Linux build draws the reference and writes the read-me's parameter
# texts from the host's own knowledge of the gauges' keys
# (kestrel-parameter-guide); it is configured with the demo preset when it
# is not there yet, and its host, module and guide are brought up to date.
#
# The panel is examples/panels/kestrel_trainer.cfg with every gauge line
# written out in full, MODULE!GAUGE, X, Y, W, H[, PARAMETERS]: where the
# example leaves the height (or both) to the host, they are worked out from
# the gauge's background picture as the reference host does (the width kept,
# the height to its aspect, rounded half away from zero). The gauges' names
# and backgrounds come from resources/art/layout.json, the module's own
# layout (checked against the built module by artwork.layout_is_the_modules),
# the pictures' sizes from resources/bitmaps.rc.
foreach(variable MODULE SOURCE_DIR VERSION OUTPUT LINUX_BUILD)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "windows_release.cmake: -D${variable}=... is missing")
    endif()
endforeach()
set(cockpit ${SOURCE_DIR}/examples/panels/kestrel_trainer.cfg)
set(cockpit_background ${SOURCE_DIR}/examples/panels/kestrel_trainer_panel.bmp)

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
    "// (Kestrel Instruments ${VERSION}): the main panel on kestrel_trainer_panel.bmp,${crlf}"
    "// the radio stack and the throttle quadrant as pop-ups that the toggle icons${crlf}"
    "// open and close, and the virtual cockpit's texture. Copy the gauge lines you${crlf}"
    "// want into the aircraft's own panel.cfg (README.txt, Installing). A gauge line${crlf}"
    "// is gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT[, PARAMETERS] in the${crlf}"
    "// pixels of its window.${crlf}")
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
        set(written_${name} "${line}")
    endif()
    string(APPEND panel "${line}${crlf}")
endforeach()
string(REPLACE "<semicolon>" ";" panel "${panel}")
string(REGEX REPLACE "(\r\n)+$" "\r\n" panel "${panel}")


# --- The Linux build: the reference and the parameter texts
set(linux_host ${LINUX_BUILD}/bin/kestrel-host)
set(linux_module ${LINUX_BUILD}/bin/Kestrel_Instr.gau)
set(linux_guide ${LINUX_BUILD}/bin/kestrel-parameter-guide)
if(NOT EXISTS ${LINUX_BUILD}/CMakeCache.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} --preset demo WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT EXISTS ${LINUX_BUILD}/CMakeCache.txt)
        message(FATAL_ERROR "could not configure the Linux build ${LINUX_BUILD} "
                            "(scripts/build demo does it)")
    endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${LINUX_BUILD} --parallel 4
                        --target kestrel-host kestrel_instr kestrel-parameter-guide
                OUTPUT_VARIABLE building ERROR_VARIABLE building RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not build the Linux host in ${LINUX_BUILD}:\n${building}")
endif()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(output_name ${OUTPUT} NAME_WE)
set(top Kestrel_Instruments-${VERSION})
set(stage ${output_dir}/${output_name}.files)
set(folder ${stage}/${top})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${folder}/Gauges ${folder}/panel)
file(COPY_FILE ${MODULE} ${folder}/Gauges/Kestrel_Instr.gau)
file(WRITE ${folder}/panel/panel.cfg "${panel}")
file(COPY_FILE ${cockpit_background} ${folder}/panel/kestrel_trainer_panel.bmp)

# The renderer keeps its scaled pictures and the sound goes nowhere: both
# inside the stage.
set(linux_environment ${CMAKE_COMMAND} -E env ALSOFT_DRIVERS=null XDG_CACHE_HOME=${stage}/cache)
execute_process(COMMAND ${linux_environment} ${linux_host} sheet --out ${folder}/reference
                OUTPUT_VARIABLE drawing ERROR_VARIABLE drawing RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${folder}/reference/index.html)
    message(FATAL_ERROR "kestrel-host sheet could not draw the reference:\n${drawing}")
endif()
execute_process(COMMAND ${linux_environment} ${linux_guide} ${linux_module} ${folder}/panel/panel.cfg
                OUTPUT_VARIABLE guide ERROR_VARIABLE guide_errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR guide STREQUAL "")
    message(FATAL_ERROR "kestrel-parameter-guide failed:\n${guide_errors}")
endif()
file(REMOVE_RECURSE ${stage}/cache)

# --- README.txt (written with \n, turned into \r\n once whole)
set(example_line "${written_Airspeed}")
string(REGEX REPLACE "^gauge[0-9]+=" "gauge12=" added_line "${example_line}")
string(REGEX MATCH "!Airspeed, ([0-9-]+), ([0-9-]+)," _ "${example_line}")
set(example_place "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}")
set(registration_line "${written_Registration}")
string(CONCAT readme
    "Kestrel Instruments ${VERSION} for the simulator (32-bit Windows)\n"
    "\n"
    "Kestrel_Instr.gau is the gauge module of a single-engine military trainer's\n"
    "cockpit: ${count} gauges (flight instruments, engine and systems dials, a radio\n"
    "stack, switches, levers, lamps, click sounds and voice call-outs).\n"
    "\n"
    "\n"
    "What is in this folder\n"
    "\n"
    "    Gauges\\Kestrel_Instr.gau         the gauge module\n"
    "    panel\\panel.cfg                  the trainer's example panel, every gauge\n"
    "    panel\\kestrel_trainer_panel.bmp  the main panel's background bitmap\n"
    "    reference\\index.html             the gauge reference (open it in a browser)\n"
    "    README.txt                       this file\n"
    "    LICENSE.txt                      the licence (MIT)\n"
    "    CHANGES.txt                      what this release brings\n"
    "\n"
    "\n"
    "Installing\n"
    "\n"
    "1. Copy Gauges\\Kestrel_Instr.gau into the simulator's Gauges folder.\n"
    "\n"
    "2. Copy the gauge lines you want from panel\\panel.cfg into the aircraft's own\n"
    "   panel.cfg, in the aircraft's panel folder. This is the safe way: the\n"
    "   aircraft keeps its views, its virtual cockpit and its colours, and only\n"
    "   the gauges you copy are added. Make a copy of the aircraft's panel.cfg\n"
    "   first, so that you can go back to it.\n"
    "\n"
    "   For example, to add the airspeed indicator to the aircraft's main panel,\n"
    "   find its [Window00] section and add one line under its last gaugeNN line,\n"
    "   numbered one after it (here the section already had gauge00 to gauge11):\n"
    "\n"
    "       [Window00]\n"
    "       ...\n"
    "       gauge11=...the aircraft's own last gauge...\n"
    "       ${added_line}\n"
    "\n"
    "   The line as panel\\panel.cfg writes it is\n"
    "\n"
    "       ${example_line}\n"
    "\n"
    "   Change X and Y (${example_place} here) to the place on the aircraft's panel where\n"
    "   the dial goes, and WIDTH and HEIGHT to its size there. A line that ends in\n"
    "   a parameter text, such as\n"
    "\n"
    "       ${registration_line}\n"
    "\n"
    "   keeps it (see Parameter texts below).\n"
    "\n"
    "The other way, riskier: replacing the aircraft's panel.cfg\n"
    "\n"
    "   Instead of step 2 you may put panel\\panel.cfg and\n"
    "   panel\\kestrel_trainer_panel.bmp into the aircraft's panel folder in place\n"
    "   of the aircraft's own panel.cfg (rename that one to panel.cfg.orig first).\n"
    "   This throws away everything the aircraft's panel.cfg said: its views, its\n"
    "   own gauges, its virtual cockpit sections and the textures they map, its\n"
    "   window colours and positions. Use it for an aircraft made for this\n"
    "   cockpit, or to try the gauges; go back by putting panel.cfg.orig back.\n"
    "\n"
    "\n"
    "Naming the gauges\n"
    "\n"
    "A gauge is named in panel.cfg by the module's file name without .gau and the\n"
    "gauge's name, Kestrel_Instr!GAUGE, one line a gauge in a window section:\n"
    "\n"
    "    gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT\n"
    "    gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT, PARAMETERS\n"
    "\n"
    "X and Y place the gauge's top-left corner and WIDTH and HEIGHT give its size,\n"
    "in the pixels of the window. The gauges, each with the size of its pictures\n"
    "in pixels:\n"
    "\n")
foreach(name IN LISTS gauges)
    string(LENGTH "Kestrel_Instr!${name}" length)
    math(EXPR pad "42 - ${length}")
    if(pad LESS 1)
        set(pad 1)
    endif()
    string(REPEAT " " ${pad} spaces)
    string(APPEND readme "    Kestrel_Instr!${name}${spaces}${width_${name}} x ${height_${name}}\n")
endforeach()
string(CONCAT readme "${readme}"
    "\n"
    "\n"
    "Panel windows and their toggle icons\n"
    "\n"
    "panel\\panel.cfg has three windows, listed in its [Window Titles] section:\n"
    "\n"
    "    [Window00]  Main panel         ident=MAIN_PANEL (0), always shown\n"
    "    [Window01]  Radio stack        ident=RADIO_STACK_PANEL (50), a pop-up\n"
    "    [Window02]  Throttle quadrant  ident=THROTTLE_PANEL (10), a pop-up\n"
    "\n"
    "The pop-ups start hidden (visible=0) and lie wholly on the screen\n"
    "(window_pos and window_size are fractions of it). On the main panel's bottom\n"
    "row the toggle icons open and close them:\n"
    "\n"
    "    Kestrel_Instr!Radios_Toggle    tRADIO_STACK_PANEL  toggles the radio stack\n"
    "    Kestrel_Instr!Throttle_Toggle  tTHROTTLE_PANEL     toggles the quadrant\n"
    "    Kestrel_Instr!Close_Subpanel   c50 c10             closes them both\n"
    "\n"
    "A pop-up of your own takes its toggle icon the same way: give the window an\n"
    "ident and name it in the icon's parameter text (t, o or c, below). The other\n"
    "icons (map, kneeboard, ATC, GPS, compass, seat and view icons) ask the\n"
    "simulator for its own windows and views.\n"
    "\n"
    "\n"
    "The virtual cockpit\n"
    "\n"
    "The [Vcockpit01] section places the take-off and landing placards and the\n"
    "cowl flaps switch on a 512 x 512 texture that the cockpit's 3D model maps\n"
    "beside the pilot's knee. Its line texture=$KESTREL_VC names that texture:\n"
    "change $KESTREL_VC to the name the aircraft's own model gives its gauge\n"
    "texture (the model's documentation or its texture folder names it; it\n"
    "begins with $), and move the three gauges to where the model shows that\n"
    "part of the texture. An aircraft whose model has no such texture skips the\n"
    "section.\n"
    "\n"
    "\n"
    "Sound\n"
    "\n"
    "The switches, the radio heads and the radio altimeter's voice call-outs play\n"
    "sounds carried inside Kestrel_Instr.gau: nothing else is installed. They play\n"
    "through DirectSound on the machine's default sound device, so the simulator's\n"
    "sound must be on. The radio altimeter calls out the heights only where its\n"
    "panel line ends in s1, and only one of its instances should.\n"
    "\n"
    "\n"
    "Parameter texts\n"
    "\n"
    "A few gauges read a text at the end of their panel line, after the height.\n"
    "A key is one lower-case letter and its value begins at the very next\n"
    "character; a slash (/), a hash (#) or a single quote (') hides every key\n"
    "after it. Every other gauge takes no text. The gauges that read one, each\n"
    "key with what it takes:\n"
    "\n"
    "${guide}"
    "\n"
    "\n"
    "The gauge reference, and the panel tools on Linux\n"
    "\n"
    "reference\\index.html is the gauge reference: a page for every gauge with\n"
    "its pictures in each state, what it shows and does, its mouse areas and its\n"
    "parameter keys. Open it in any browser; it needs no network.\n"
    "\n"
    "The reference host kestrel-host, from the Linux package of Kestrel\n"
    "Instruments, draws a panel.cfg without the simulator (kestrel-host render),\n"
    "writes this reference (kestrel-host sheet) and shows a panel live in a\n"
    "browser, where its gauges can be clicked and laid out (kestrel-host serve).\n"
    "These tools run on Linux only; here, reference\\index.html answers the same\n"
    "questions of what each gauge shows and takes.\n"
    "\n"
    "\n"
    "Uninstalling\n"
    "\n"
    "1. Take the Kestrel_Instr lines out of the aircraft's panel.cfg, or put back\n"
    "   the copy you made (panel.cfg.orig) and delete kestrel_trainer_panel.bmp\n"
    "   from the aircraft's panel folder.\n"
    "2. Delete Kestrel_Instr.gau from the simulator's Gauges folder.\n"
    "\n"
    "Kestrel Instruments keeps no other file and changes nothing else.\n"
    "\n"
    "\n"
    "Licence\n"
    "\n"
    "Kestrel Instruments is under the MIT licence (LICENSE.txt): its code, its\n"
    "pictures and its recordings alike. CHANGES.txt lists what this release\n"
    "brings.\n")

# Windows line ends for the text files.
function(write_crlf path text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${path} "${text}")
endfunction()
write_crlf(${folder}/README.txt "${readme}")
file(READ ${SOURCE_DIR}/LICENSE licence)
write_crlf(${folder}/LICENSE.txt "${licence}")
file(READ ${SOURCE_DIR}/CHANGES.md changes)
write_crlf(${folder}/CHANGES.txt "${changes}")

# --- The zip
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip
                        "--mtime=2000-01-01 00:00:00 UTC" ${top}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
file(REMOVE_RECURSE ${stage})
message("wrote ${OUTPUT}: ${top}/ with Gauges/Kestrel_Instr.gau, panel/ (${count} gauges), "
        "README.txt, reference/, LICENSE.txt and CHANGES.txt")
