// The library's load and unload entry: no work of its own, always success.
// Only Windows has one; a shared object on Linux loads without one.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
