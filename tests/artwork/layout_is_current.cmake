# Runs kestrel-layout and compares what it prints with the committed layout.
execute_process(COMMAND ${LAYOUT_PROGRAM}
                OUTPUT_VARIABLE printed
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kestrel-layout failed (${result})")
endif()
file(READ ${LAYOUT_FILE} committed)
if(NOT printed STREQUAL committed)
    message(FATAL_ERROR
        "${LAYOUT_FILE} is not the layout the module declares: a gauge's geometry or "
        "needle table changed. Draw the pictures again:\n"
        "    resources/art/draw_bitmaps --layout build/bin/kestrel-layout")
endif()
