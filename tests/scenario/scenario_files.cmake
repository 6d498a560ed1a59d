# Scenario tests: scripts that kestrel-host runs against the test module
# (fixture/) and the real module (instr/, the examples), scripts that must
# stop with one exact message (must_fail/), and the command line itself.

set(host $<TARGET_FILE:kestrel-host>)
set(fixture_module $<TARGET_FILE:kestrel_fixture>)
set(instr_module $<TARGET_FILE:kestrel_instr>)

# A regular expression that matches `text` and nothing else.
function(kestrel_literal_pattern out text)
    string(REGEX REPLACE "([][\\\\.*+?^$()|{}])" "\\\\\\1" pattern "${text}")
    set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

# kestrel_host_test(NAME
#                   {OUTPUT text | PATTERN regex} EXIT status
#                   [SPLIT] [DIRECTORY dir]
#                   ARGUMENTS ...)
# Runs kestrel-host ARGUMENTS in `dir` (this folder unless given). It must
# write exactly OUTPUT (stdout and stderr in the order written; with SPLIT,
# "stdout:\n...stderr:\n..."), or a text that PATTERN matches from its
# beginning, and end with exit status `status`.
function(kestrel_host_test name)
    cmake_parse_arguments(PARSE_ARGV 1 test "SPLIT" "OUTPUT;PATTERN;EXIT;DIRECTORY" "ARGUMENTS")
    if(DEFINED test_OUTPUT)
        kestrel_literal_pattern(pattern "${test_OUTPUT}")
    else()
        set(pattern "${test_PATTERN}")
    endif()
    if(NOT DEFINED test_DIRECTORY)
        set(test_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(split "")
    if(test_SPLIT)
        set(split -DSPLIT=ON)
    endif()
    add_test(NAME scenario.${name}
             COMMAND ${CMAKE_COMMAND} ${split} -P ${PROJECT_SOURCE_DIR}/tests/run_program.cmake
                     -- ${host} ${test_ARGUMENTS}
             WORKING_DIRECTORY ${test_DIRECTORY})
    set_tests_properties(scenario.${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "^${pattern}\\[exit ${test_EXIT}\\]\n?$")
endfunction()

# A scenario that must pass.
function(kestrel_scenario file module)
    string(REGEX REPLACE "\\.scenario$" "" name "${file}")
    string(REPLACE "/" "." name "${name}")
    add_test(NAME scenario.${name}
             COMMAND ${host} run ${file} --module ${module}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# kestrel_must_fail(STEM LINE MESSAGE [MODULE module]): must_fail/STEM.scenario
# must stop at LINE with "must_fail/STEM.scenario:LINE: MESSAGE" as its only
# output and exit status 1. The test module unless MODULE says otherwise.
function(kestrel_must_fail stem line message)
    cmake_parse_arguments(PARSE_ARGV 3 case "" "MODULE" "")
    if(NOT DEFINED case_MODULE)
        set(case_MODULE ${fixture_module})
    endif()
    set(file must_fail/${stem}.scenario)
    kestrel_host_test(must_fail.${stem}
        OUTPUT "${file}:${line}: ${message}\n" EXIT 1
        ARGUMENTS run ${file} --module ${case_MODULE})
endfunction()

# ---------------------------------------------------------------------------
# Scenarios that pass

kestrel_scenario(fixture/elements.scenario ${fixture_module})
kestrel_scenario(fixture/failures.scenario ${fixture_module})
kestrel_scenario(fixture/mouse.scenario ${fixture_module})
kestrel_scenario(fixture/instances.scenario ${fixture_module})
kestrel_scenario(fixture/values.scenario ${fixture_module})
kestrel_scenario(fixture/windows_line_ends.scenario ${fixture_module})
kestrel_scenario(fixture/ranges.scenario ${fixture_module})
kestrel_scenario(instr/catalogue.scenario ${instr_module})

# The example as its own comment tells a user to run it: from the project's
# folder, against the module beside kestrel-host.
kestrel_host_test(example.first_look
    OUTPUT "examples/first_look.scenario: ok\n" EXIT 0
    DIRECTORY ${PROJECT_SOURCE_DIR}
    ARGUMENTS run examples/first_look.scenario)

# ---------------------------------------------------------------------------
# Scenarios that must fail, with the one line each must write

kestrel_must_fail(unknown_command 3
    [[unknown command 'jump' (place, remove, set, fail, update, wait, ramp, request, click, hold, drag, press, move, release, hover, simulate, render, panel, scene or expect)]])
kestrel_must_fail(unknown_expectation 3
    [[unknown expectation 'colour' (events, tooltip, element, var, sound, silence or heard)]])
kestrel_must_fail(unknown_property 4
    [[unknown element property 'colour' (value, angle, image, hidden, shown, text or flag)]])
kestrel_must_fail(unknown_gauge 3 [[the module has no gauge named 'No_Such_Gauge']])
kestrel_must_fail(unknown_instance 3
    [[no gauge is placed as 'Every_Kind#2' (placed: Every_Kind)]])
kestrel_must_fail(removed_instance 4 [[no gauge is placed as 'Service_Log' (nothing is placed)]])

# Numbers
kestrel_must_fail(bad_number 2 [[value '4x2' is not a number]])
kestrel_must_fail(bad_hex_number 2 [[failure key '0x' is not a number]])
kestrel_must_fail(not_whole_number 3 [[update count '1.5' is not a whole number]])
kestrel_must_fail(out_of_range_number 2
    [[token '4294967296' is out of range (1 to 2147483647)]])
kestrel_must_fail(token_below_one 3 [[token '-1' is out of range (1 to 2147483647)]])
kestrel_must_fail(failure_key_below_one 2 [[failure key '0' is out of range (1 to 2147483647)]])
kestrel_must_fail(overlong_value_name 3
    [[the name of a simulation value is longer than 64 bytes]])
kestrel_must_fail(bare_name_as_token 2
    [[no token is named 'GENERAL_ENG_RPM:1' (did you mean 'engine_rpm'? A named simulation value goes in quotes: "GENERAL_ENG_RPM:1")]])
kestrel_must_fail(element_zero 4 [[element number '0' is out of range (1 to 2147483647)]])

# Words and quoted texts
kestrel_must_fail(unterminated_quote 2 [[unterminated quoted text: a closing " is missing]])
kestrel_must_fail(unknown_escape 2 [[unknown escape \n in quoted text (only \" and \\ are known)]])
kestrel_must_fail(quote_inside_word 2
    [[a quote follows 'params' without a blank: put a blank before the quoted text]])
kestrel_must_fail(invalid_utf8 2 [[the line is not valid UTF-8]])
kestrel_must_fail(unquoted_tooltip 3
    [[the tooltip expected goes in quotes, or is 'none': not 'Plain']])
kestrel_must_fail(unquoted_text 4 [[the text expected must be in quotes: "0°"]])

# Missing, extra and wrong arguments
kestrel_must_fail(missing_argument 3 [['click' needs a position X,Y]])
kestrel_must_fail(extra_argument 3 [[unexpected '3' at the end of 'update']])
kestrel_must_fail(bad_position 3
    [[position '15' is not X,Y (two numbers and a comma, no blanks)]])
kestrel_must_fail(bad_button 3 [[the button is 'left' or 'right', not 'middle']])
kestrel_must_fail(bad_failure_state 2 [[a failure is switched 'on' or 'off', not 'maybe']])
kestrel_must_fail(params_keyword 2 [[expected 'params' after the gauge name, not 'param']])
kestrel_must_fail(empty_events 3 [['expect events' needs 'none' or the events expected]])
kestrel_must_fail(none_with_events 4 [['none' cannot stand with events in 'expect events']])

# Events and clicks
kestrel_must_fail(wrong_events 7 [[expected events 0x10001 but got 0x10002=5007]])
kestrel_must_fail(events_left_over 4 [[expected events none but got 0x10001]])
kestrel_must_fail(wrong_event_value 4 [[expected events 0x10002=45017 but got 0x10002=5007]])
kestrel_must_fail(stops_at_first_failure 3 [[expected events 0x10001 but got none]])
kestrel_must_fail(no_click_area 3 [[no click area at 105,105 of Every_Kind]])
kestrel_must_fail(right_button_not_taken 3
    [[no click area at 15,15 of Every_Kind takes the right button]])
kestrel_must_fail(outside_view_icon 5 [[no click area at 16,16 of Map_Toggle]]
    MODULE ${instr_module})

# Tooltips
kestrel_must_fail(wrong_tooltip 3
    [[expected tooltip "Plain" at 20,170 of Every_Kind but got "Plain text"]])
kestrel_must_fail(tooltip_not_none 3
    [[expected tooltip none at 5,5 of Every_Kind but got "Airspeed indicator"]])

# Elements
kestrel_must_fail(before_update 4
    [[element 2 of Every_Kind has not been updated yet: run 'update' first]])
kestrel_must_fail(placed_after_update 6
    [[element 2 of Every_Kind#2 has not been updated yet: run 'update' first]])
kestrel_must_fail(element_out_of_range 4 [[element 12 is out of range: Every_Kind has 11 elements]])
kestrel_must_fail(wrong_value 5 [[expected element 2 of Every_Kind value 25.00001 but got 25]])
kestrel_must_fail(nan_expected 5 [[expected element 2 of Every_Kind value nan but got 25]])
kestrel_must_fail(nan_shown 5 [[expected element 2 of Every_Kind value 0 but got nan]])
kestrel_must_fail(wrong_angle 5 [[expected element 2 of Every_Kind angle 45 but got -45 (315)]])
kestrel_must_fail(several_axes 4
    [[element 10 of Every_Kind (a sprite) drives x and rotation: name the axis, as in 'value x V']])
kestrel_must_fail(undriven_axis 4 [[the y axis of element 5 of Every_Kind is not driven]])
kestrel_must_fail(axis_of_needle 4 [[element 2 of Every_Kind is a needle: it has no x axis]])
kestrel_must_fail(value_of_static_image 4
    [[element 1 of Every_Kind is a static image: it shows no value]])
kestrel_must_fail(text_of_icon 4 [[element 6 of Every_Kind is an icon: it has no text]])
kestrel_must_fail(wrong_text 5 [[expected element 4 of Every_Kind text "123456" but got "12345"]])
kestrel_must_fail(wrong_image 5 [[expected element 6 of Every_Kind image 0 but got -1 (none)]])
kestrel_must_fail(hidden_expected 5 [[expected element 4 of Every_Kind hidden but it is shown]])
kestrel_must_fail(flag_expected_set 4
    [[expected element 2 of Every_Kind flag 0x84 set but the flags are 0x83]])
kestrel_must_fail(flag_expected_clear 4
    [[expected element 2 of Every_Kind flag 0x80 clear but the flags are 0x83]])

# Variables
kestrel_must_fail(wrong_var 3 [[expected var "GENERAL ENG RPM:2" value 2400 but got 0]])

# Ranges: the value seen is printed; NaN lies in no range.
kestrel_must_fail(value_out_of_range 4
    [[expected element 2 of Every_Kind value between 25.5 and 30 but got 25]])
kestrel_must_fail(angle_off_the_arc 6
    [[expected element 2 of Every_Kind angle between 330 and 300 but got -45 (315)]])
kestrel_must_fail(var_out_of_range 2 [[expected var panel_lights_switch (10) value between -1000 and 1000 but got nan]])
kestrel_must_fail(empty_range 1 [[the range 5 to 1 is empty: put the lower end first]])

# The cockpit audio, on the test module with a sound-using gauge.
kestrel_scenario(sound/click.scenario $<TARGET_FILE:kestrel_sound_fixture>)
kestrel_must_fail(sound_expected_before_click 5 [[expected sound but nothing was heard]]
    MODULE $<TARGET_FILE:kestrel_sound_fixture>)

# The module's own recordings, heard whole, each itself, and nothing else.
kestrel_scenario(instr/heard.scenario ${instr_module})
kestrel_scenario(instr/request_install.scenario ${instr_module})
kestrel_must_fail(heard_another_recording 6
    [[expected recording 1330 at 0.11 s but heard another sound there (correlation 0.01, at least 0.80 needed)]]
    MODULE ${instr_module})
kestrel_must_fail(heard_nothing 3 [[expected recording 10 but nothing was heard (over 0.56 s)]]
    MODULE ${instr_module})
kestrel_must_fail(heard_one_too_many 8
    [[heard what was expected, then a further sound at 0.67 s (peak 0.53)]]
    MODULE ${instr_module})
kestrel_must_fail(heard_cut_short 6
    [[expected recording 10 whole, but it was still playing at the end (it started 0.11 s in)]]
    MODULE ${instr_module})

# ---------------------------------------------------------------------------
# The command line

# The catalogue, one gauge a line, from Registration to Landing_Placard_VC;
# the module's own records test checks every name, width and callback.
set(instr_catalogue "1 Registration 150 yes\n([0-9]+ [A-Za-z0-9_]+ [0-9]+ (yes|no)\n)*[0-9]+ Landing_Placard_VC 40 no\n")
kestrel_host_test(cli.list_real_module
    PATTERN "${instr_catalogue}" EXIT 0
    ARGUMENTS list ${instr_module})
kestrel_host_test(cli.list_default_module
    PATTERN "${instr_catalogue}" EXIT 0
    ARGUMENTS list)
# The test module's first gauges; it may grow more.
kestrel_host_test(cli.list_fixture_module
    PATTERN "1 Every_Kind 100 no\n2 Service_Log 50 yes\n3 Params_Echo 50 yes\n([^\n]+\n)*" EXIT 0
    ARGUMENTS list ${fixture_module})

# A file that is not a gauge module, and one that does not exist: one line
# naming the file, exit status 1, for either command.
kestrel_literal_pattern(text_file ${CMAKE_CURRENT_SOURCE_DIR}/not_a_module.gau)
kestrel_literal_pattern(missing_file ${CMAKE_CURRENT_SOURCE_DIR}/no_such_module.gau)
kestrel_host_test(cli.list_text_file
    PATTERN "${text_file}: [^\n]*gauge module[^\n]*\n" EXIT 1
    ARGUMENTS list ${CMAKE_CURRENT_SOURCE_DIR}/not_a_module.gau)
kestrel_host_test(cli.run_with_text_file
    PATTERN "${text_file}: [^\n]*gauge module[^\n]*\n" EXIT 1
    ARGUMENTS run fixture/elements.scenario --module ${CMAKE_CURRENT_SOURCE_DIR}/not_a_module.gau)
kestrel_host_test(cli.list_missing_file
    PATTERN "${missing_file}: [^\n]*\n" EXIT 1
    ARGUMENTS list ${CMAKE_CURRENT_SOURCE_DIR}/no_such_module.gau)

# Several files: each on a freshly loaded module, "FILE: ok" for each that
# passes, and a stop at the first that fails.
kestrel_host_test(cli.run_loads_module_per_file
    OUTPUT "fixture/fresh_module.scenario: ok\nfixture/fresh_module.scenario: ok\n" EXIT 0
    ARGUMENTS run fixture/fresh_module.scenario fixture/fresh_module.scenario
              --module ${fixture_module})
set(first_passes_second_fails [[
fixture/fresh_module.scenario: ok
must_fail/wrong_events.scenario:7: expected events 0x10001 but got 0x10002=5007
]])
kestrel_host_test(cli.run_stops_at_failing_file
    OUTPUT "${first_passes_second_fails}" EXIT 1
    ARGUMENTS run --module ${fixture_module} fixture/fresh_module.scenario
              must_fail/wrong_events.scenario fixture/fresh_module.scenario)
kestrel_host_test(cli.run_missing_scenario
    OUTPUT "must_fail/no_such.scenario: cannot open the scenario file (No such file or directory)\n"
    EXIT 1
    ARGUMENTS run must_fail/no_such.scenario --module ${fixture_module})
kestrel_host_test(cli.run_directory_as_scenario
    OUTPUT "fixture: cannot open the scenario file (it is a directory)\n" EXIT 1
    ARGUMENTS run fixture --module ${fixture_module})

# Usage: on stdout for --help; on stderr with status 2 for a wrong command
# line, the problem and one line of hint (tests/cli holds the cases
# of every command).
string(CONCAT usage_on_stdout
    "stdout:\nUsage:\n"
    "  kestrel-host demo \\[--out DIR\\] \\[--module MODULE\\]\n.*"
    "  kestrel-host list \\[MODULE\\] \\[--module MODULE\\]\n.*"
    "  kestrel-host run FILE\\.\\.\\. \\[--module MODULE\\] \\[--audio FILE\\.wav\\] \\[--out DIR\\]\n.*\n"
    "stderr:\n")
kestrel_literal_pattern(program_hint
    "Usage: kestrel-host COMMAND [ARGUMENTS...]; see 'kestrel-host --help'\n")
kestrel_literal_pattern(run_hint
    "Usage: kestrel-host run FILE... [options]; see 'kestrel-host run --help'\n")
kestrel_host_test(cli.help SPLIT
    PATTERN "${usage_on_stdout}" EXIT 0
    ARGUMENTS --help)
kestrel_host_test(cli.no_command SPLIT
    PATTERN "stdout:\nstderr:\nkestrel-host: no command given\n${program_hint}" EXIT 2)
kestrel_host_test(cli.unknown_command SPLIT
    PATTERN "stdout:\nstderr:\nkestrel-host: unknown command 'frobnicate'\n${program_hint}" EXIT 2
    ARGUMENTS frobnicate)
kestrel_host_test(cli.run_without_files SPLIT
    PATTERN "stdout:\nstderr:\nkestrel-host: 'run' needs at least one scenario file\n${run_hint}"
    EXIT 2
    ARGUMENTS run --module ${fixture_module})
kestrel_host_test(cli.module_without_path SPLIT
    PATTERN "stdout:\nstderr:\nkestrel-host: '--module' needs a module file\n${run_hint}" EXIT 2
    ARGUMENTS run fixture/elements.scenario --module)
kestrel_host_test(cli.audio_given_twice SPLIT
    PATTERN "stdout:\nstderr:\nkestrel-host: '--audio' is given twice\n${run_hint}" EXIT 2
    ARGUMENTS run sound/click.scenario --audio a.wav --audio b.wav)
# A write that fails is an error naming the file, never "ok".
kestrel_host_test(cli.audio_to_a_full_disk
    PATTERN "sound/click\\.scenario:[0-9]+: /dev/full: cannot be written \\([^\n]*\\)\n" EXIT 1
    ARGUMENTS run sound/click.scenario --audio /dev/full --module $<TARGET_FILE:kestrel_sound_fixture>)

# The demonstration flies the whole cockpit, every caption checked, and
# leaves its pictures, audio, event log and index page; the script fails the
# test itself, so its exit status is what ctest sees.
add_test(NAME scenario.cli.demo
         COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:kestrel-host> -DOUT=${CMAKE_CURRENT_BINARY_DIR}/demo
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/run_demo.cmake)

# The same flight as a user runs it from the file.
kestrel_host_test(example.demo
    PATTERN "\\[1\\] Cold and dark[^\n]*\n(.*\n)?examples/demo\\.scenario: ok\n" EXIT 0
    DIRECTORY ${PROJECT_SOURCE_DIR}
    ARGUMENTS run examples/demo.scenario --out ${CMAKE_CURRENT_BINARY_DIR}/demo_run)

# A caption that stops being true stops the flight at the line that checks
# it: the same flight with the tanks left empty.
file(READ ${PROJECT_SOURCE_DIR}/examples/demo.scenario demo_text)
string(REPLACE "\nsimulate on\n" "\nsimulate on\nset fuel_left_tank_level 0\nset fuel_right_tank_level 0\n" empty_tanks "${demo_text}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/demo_empty_tanks.scenario "${empty_tanks}")
configure_file(${PROJECT_SOURCE_DIR}/examples/panels/kestrel_cockpit.cfg
               ${CMAKE_CURRENT_BINARY_DIR}/panels/kestrel_cockpit.cfg COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/examples/demo.scenario)
kestrel_host_test(example.demo_with_empty_tanks_fails
    PATTERN "\\[1\\] Cold and dark[^\n]*\ndemo_empty_tanks\\.scenario:[0-9]+: expected element 2 of Fuel_Quantity value between 1000 and 1100 but got 0\n"
    EXIT 1
    DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ARGUMENTS run demo_empty_tanks.scenario --out ${CMAKE_CURRENT_BINARY_DIR}/demo_empty)
