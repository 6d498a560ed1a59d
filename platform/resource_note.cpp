// Carries the compiled resource script inside the shared object as an
// allocated note, so that the loaded module holds its resources in memory the
// way a Windows DLL holds its resource section. KESTREL_RESOURCE_SCRIPT names
// the .res file the build compiled from resources/kestrel.rc.
#if !defined(_WIN32)
#define KESTREL_STRINGIFY_(x) #x
#define KESTREL_STRINGIFY(x) KESTREL_STRINGIFY_(x)

asm(".pushsection .note.kestrel.resources,\"a\",%note\n"
    ".balign 4\n"
    ".long 8\n"                     // name size, "Kestrel" and its terminator
    ".long 2f - 1f\n"               // descriptor size
    ".long 0x52535243\n"            // type
    ".asciz \"Kestrel\"\n"
    ".balign 4\n"
    "1:\n"
    ".incbin \"" KESTREL_STRINGIFY(KESTREL_RESOURCE_SCRIPT) "\"\n"
    "2:\n"
    ".balign 4\n"
    ".popsection\n");
#endif
