# Writes a text file of the project into a C++ source as a constant of the
# demonstration, so that kestrel-host demo needs no file beside it.
#   cmake -DINPUT=... -DNAME=... -DSYMBOL=... -DOUTPUT=... -P embed_file.cmake
file(READ ${INPUT} text)
file(WRITE ${OUTPUT}
"// Generated from ${NAME} by host/demo/embed_file.cmake.\n"
"#include \"host/demo/demo.h\"\n"
"namespace kestrel::host::demo {\n"
"const char* const ${SYMBOL} = R\"kestrel_text(${text})kestrel_text\";\n"
"}  // namespace kestrel::host::demo\n")
