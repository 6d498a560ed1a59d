// Pointing a loaded Windows module's import at another function: the slot of
// the import in the module's import address table is found by the imported
// function's name and written over. The host points a module's
// DirectSoundCreate at its recording layer this way (direct_sound_layer.h).
#pragma once

namespace kestrel::host {

// Points the import of `function` from `dll` (named as the module names it,
// in any case) of the loaded module `module` (an HMODULE) at `to`. Gives the
// function the import reached before, or null when the module does not import
// it by name or its slot cannot be written (nothing is changed then).
void* redirect_import(void* module, const char* dll, const char* function, void* to);

}  // namespace kestrel::host
