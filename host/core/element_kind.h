// An element's kind as the host's messages name it, with its article.
#pragma once

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

inline const char* element_kind_name(ElementKind kind) {
    switch (kind) {
    case ElementKind::static_image:
        return "a static image";
    case ElementKind::needle:
        return "a needle";
    case ElementKind::string:
        return "a string";
    case ElementKind::slider:
        return "a slider";
    case ElementKind::icon:
        return "an icon";
    case ElementKind::moving_image:
        return "a moving image";
    case ElementKind::sprite:
        return "a sprite";
    }
    return "an element of an unknown kind";
}

}  // namespace kestrel::host
