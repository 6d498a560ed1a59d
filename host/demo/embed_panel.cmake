# Writes the cockpit panel file into a C++ source as the demo's built-in panel.
file(READ ${PANEL} text)
file(WRITE ${OUTPUT}
"// Generated from examples/panels/kestrel_cockpit.cfg by host/demo/embed_panel.cmake.\n"
"#include \"host/demo/demo.h\"\n"
"namespace kestrel::host::demo {\n"
"const char* const cockpit_panel = R\"kestrel_panel(${text})kestrel_panel\";\n"
"}  // namespace kestrel::host::demo\n")
