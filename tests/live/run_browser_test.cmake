# Runs the browser test of the live panel:
#   cmake -DBROWSER_TESTS=tests/browser -DHOST=kestrel-host -DPANEL=... -P run_browser_test.cmake
find_program(NODE node)
find_program(NPM npm)
if(NOT NODE OR NOT NPM)
    message(FATAL_ERROR "node and npm are needed for the browser test (scripts/install-deps installs them)")
endif()
if(NOT EXISTS ${BROWSER_TESTS}/node_modules/playwright-core)
    execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${BROWSER_TESTS}
                    RESULT_VARIABLE installed)
    if(NOT installed EQUAL 0)
        message(FATAL_ERROR "npm ci failed in ${BROWSER_TESTS}: ${installed}")
    endif()
endif()
execute_process(COMMAND ${NODE} live_panel_test.mjs --host ${HOST} --panel ${PANEL}
                WORKING_DIRECTORY ${BROWSER_TESTS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the browser test failed (${result})")
endif()
