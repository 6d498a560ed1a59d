# Writes a file of the live page into a C++ source as a constant, so that
# kestrel-host serve needs no file beside it.
#   cmake -DINPUT=... -DNAME=... -DSYMBOL=... -DOUTPUT=... -P embed_asset.cmake
file(READ ${INPUT} text)
file(WRITE ${OUTPUT}
"// Generated from ${NAME} by host/live/embed_asset.cmake.\n"
"namespace kestrel::host::live {\n"
"extern const char* const ${SYMBOL};\n"
"const char* const ${SYMBOL} = R\"kestrel_page(${text})kestrel_page\";\n"
"}  // namespace kestrel::host::live\n")
