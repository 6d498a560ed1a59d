# What scripts/demo builds: the demo build preset (CMakePresets.json),
# configured as its configure preset says into a folder of this build tree,
# then asked of ninja. Its tree holds no test, benchmark or fuzz target at
# all; the commands of the preset's targets compile no test or benchmark
# source, and are at most a quarter of the commands of the whole build tree
# (BUILD_DIR, every test and benchmark on).
#   cmake -DSOURCE=<project folder> -DBUILD_DIR=<a full build tree>
#         -DSCRATCH=<folder> -DNINJA=<ninja> -P light_build.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${SOURCE}/CMakePresets.json presets)
string(JSON count LENGTH "${presets}" buildPresets)
math(EXPR last "${count} - 1")
set(configure_preset "")
set(targets "")
foreach(i RANGE ${last})
    string(JSON name GET "${presets}" buildPresets ${i} name)
    if(name STREQUAL "demo")
        string(JSON configure_preset GET "${presets}" buildPresets ${i} configurePreset)
        string(JSON kind ERROR_VARIABLE none TYPE "${presets}" buildPresets ${i} targets)
        if(kind STREQUAL "ARRAY")
            string(JSON target_count LENGTH "${presets}" buildPresets ${i} targets)
            math(EXPR last_target "${target_count} - 1")
            foreach(t RANGE ${last_target})
                string(JSON target GET "${presets}" buildPresets ${i} targets ${t})
                list(APPEND targets ${target})
            endforeach()
        elseif(kind STREQUAL "STRING")
            string(JSON targets GET "${presets}" buildPresets ${i} targets)
        endif()
    endif()
endforeach()
if(configure_preset STREQUAL "")
    message(FATAL_ERROR "CMakePresets.json has no build preset named demo")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --preset ${configure_preset} -B ${SCRATCH}
                WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${configure_preset} preset does not configure:\n${output}")
endif()

# Every target of the light tree: none made in a test's, benchmark's or
# fuzz target's folder.
execute_process(COMMAND ${NINJA} -C ${SCRATCH} -t targets all
                RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja cannot list the targets of ${SCRATCH}: ${errors}")
endif()
string(REGEX MATCHALL "(^|\n)(tests|bench|fuzz)/[^:\n]*" found "${listed}")
if(found)
    list(LENGTH found number)
    list(GET found 0 first)
    string(STRIP "${first}" first)
    message(FATAL_ERROR "the ${configure_preset} preset's tree has ${number} targets of tests, "
                        "benchmarks or fuzz targets, the first ${first}")
endif()

# The commands of what the build preset builds (every target when it names
# none), against those of the whole build.
if(targets STREQUAL "")
    set(targets all)
endif()
execute_process(COMMAND ${NINJA} -C ${SCRATCH} -t commands ${targets}
                RESULT_VARIABLE status OUTPUT_VARIABLE light ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja has no commands for ${targets} in ${SCRATCH}: ${errors}")
endif()
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands
                RESULT_VARIABLE status OUTPUT_VARIABLE full ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja cannot list the commands of ${BUILD_DIR}: ${errors}")
endif()
# One list item a command line (a command's own semicolons are not CMake's).
string(REPLACE ";" "," light "${light}")
string(REPLACE ";" "," full "${full}")
string(REGEX MATCHALL "[^\n]+" light_lines "${light}")
string(REGEX MATCHALL "[^\n]+" full_lines "${full}")
list(LENGTH light_lines light_count)
list(LENGTH full_lines full_count)
foreach(line ${light_lines})
    if(line MATCHES "${SOURCE}/(tests|bench|fuzz)/[^ ]*")
        message(FATAL_ERROR "the ${configure_preset} build (${targets}) runs a command on "
                            "${CMAKE_MATCH_0}")
    endif()
endforeach()
math(EXPR bound "${full_count} / 4")
if(light_count GREATER bound)
    message(FATAL_ERROR "the ${configure_preset} build (${targets}) runs ${light_count} commands, "
                        "more than a quarter of the whole build's ${full_count}")
endif()
message(STATUS "the ${configure_preset} build (${targets}): ${light_count} commands of the whole "
               "build's ${full_count}")
