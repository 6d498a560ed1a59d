// The palette of the live page's edit mode: every gauge of the module with
// its family, the size it is placed at without one (its background's), and
// a thumbnail of it drawn alone by the renderer on a freshly loaded module.
#pragma once

#include <string>

namespace kestrel::host::live {

// The largest side of a thumbnail, in pixels; a smaller gauge keeps its size.
inline constexpr int thumbnail_side = 96;

// The "catalogue" message: {"type":"catalogue","gauges":[{"name","family",
// "size":[W,H],"thumbnail":"data:image/png;base64,...","keys":[...]}...]},
// in the module's order. A gauge that cannot be drawn alone is listed
// without a thumbnail. Throws HostError when the module cannot be loaded.
std::string catalogue_message(const std::string& module_path);

}  // namespace kestrel::host::live
