// kestrel-layout: the geometry the artwork is drawn to, read from the built
// module. Places every gauge of the catalogue once (no parameter text), runs
// one update, and prints, for each element of each gauge in drawing order,
// its kind, bitmap, position, offset and the records that say where its
// picture goes: a needle's table rows, a moving image's axis ranges, an
// icon's image count, a sprite's scales. The output is JSON with one element
// a line, so that a change of a table shows as a change of one line.
//
//     kestrel-layout [MODULE] > resources/art/layout.json
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "host/core/module_file.h"
#include "host/core/host.h"

namespace {

using namespace kestrel;

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string point(Point p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; }

const char* kind_name(ElementKind kind) {
    switch (kind) {
    case ElementKind::static_image: return "static";
    case ElementKind::needle: return "needle";
    case ElementKind::string: return "string";
    case ElementKind::slider: return "slider";
    case ElementKind::icon: return "icon";
    case ElementKind::moving_image: return "moving";
    case ElementKind::sprite: return "sprite";
    }
    return "unknown";
}

std::string element_line(const host::ElementDisplay& display) {
    const Element& e = *display.element;
    std::string line = "{\"depth\": " + std::to_string(display.depth) + ", \"kind\": \"" +
                       kind_name(e.kind) + "\", \"bitmap\": " + std::to_string(e.bitmap) +
                       ", \"position\": " + point(e.position) + ", \"offset\": " + point(e.offset) +
                       ", \"flags\": " + std::to_string(e.image_flags);
    switch (e.kind) {
    case ElementKind::needle: {
        const auto& needle = reinterpret_cast<const NeedleElement&>(e);
        line += ", \"token\": " + std::to_string(needle.source.token) + ", \"table\": [";
        for (int i = 0; i < needle.table_entries; ++i) {
            const NonlinearityEntry& row = needle.table[i];
            if (i) line += ", ";
            line += "[" + std::to_string(row.x) + ", " + std::to_string(row.y) + ", " +
                    number(row.value) + "]";
        }
        line += "]";
        break;
    }
    case ElementKind::icon: {
        const auto& icon = reinterpret_cast<const IconElement&>(e);
        line += ", \"images\": " + std::to_string(icon.image_count);
        break;
    }
    case ElementKind::moving_image: {
        const auto& moving = reinterpret_cast<const MovingImageElement&>(e);
        line += ", \"x\": [" + number(moving.x.minimum) + ", " + number(moving.x.maximum) +
                "], \"y\": [" + number(moving.y.minimum) + ", " + number(moving.y.maximum) + "]";
        break;
    }
    case ElementKind::slider: {
        const auto& slider = reinterpret_cast<const SliderElement&>(e);
        line += ", \"scale\": [" + number(slider.x.scale) + ", " + number(slider.y.scale) + "]";
        break;
    }
    case ElementKind::sprite: {
        const auto& sprite = reinterpret_cast<const SpriteElement&>(e);
        line += ", \"scale\": [" + number(sprite.x.scale) + ", " + number(sprite.y.scale) + ", " +
                number(sprite.rotation.scale) + "], \"texture_scale\": [" +
                number(sprite.texture_scale_x) + ", " + number(sprite.texture_scale_y) + "]";
        break;
    }
    case ElementKind::string: {
        const auto& string = reinterpret_cast<const StringElement&>(e);
        line += ", \"box\": [" + std::to_string(string.box_width) + ", " +
                std::to_string(string.box_height) + "]";
        break;
    }
    case ElementKind::static_image:
        break;
    }
    return line + "}";
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc > 2) {
        std::cerr << "usage: kestrel-layout [MODULE]\n";
        return 2;
    }
    host::Host host(argc == 2 ? argv[1] : host::default_module_path());
    std::cout << "{\"gauges\": [\n";
    bool first_gauge = true;
    for (const GaugeHeader* header : host.module().gauges()) {
        host::GaugeInstance& gauge = host.place(header->name);
        host.update();
        std::cout << (first_gauge ? "" : ",\n") << "{\"name\": \"" << header->name
                  << "\", \"elements\": [\n";
        first_gauge = false;
        for (std::size_t i = 0; i < gauge.elements.size(); ++i)
            std::cout << (i ? ",\n" : "") << "  " << element_line(gauge.elements[i]);
        std::cout << "]}";
        host.remove(gauge.name);
    }
    std::cout << "\n]}\n";
    return 0;
} catch (const std::exception& error) {
    std::cerr << "kestrel-layout: " << error.what() << '\n';
    return 1;
}
