// Text for string elements and labels: fonts found through fontconfig and
// drawn with FreeType, anti-aliased.
//
// A gauge names its font by a Windows face name. The host draws "Arial" with
// Liberation Sans (the same metrics) and "Quartz", the seven-segment display
// face, with DSEG7 Classic; any other name is looked up by fontconfig as it
// stands. Whatever is not installed falls back to the system's sans-serif
// font, and so does a character the chosen font lacks.
//
// Sizes follow the Windows rule for a font made from a box: the line height
// (ascent plus descent) equals the box height. Characters are advanced one
// after the other without kerning, as the Windows text functions do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/render/image.h"

namespace kestrel::host::render {

// Windows text-drawing flags the host honours.
namespace TextFlag {
inline constexpr std::uint32_t centre = 0x1;
inline constexpr std::uint32_t right = 0x2;
inline constexpr std::uint32_t middle = 0x4;
inline constexpr std::uint32_t bottom = 0x8;
}  // namespace TextFlag

// The family the host asks fontconfig for, for a Windows face name.
std::string font_family_for(std::string_view face);

struct FontChoice {
    std::string family;  // as fontconfig names it, "Liberation Sans"
    std::string style;   // "Bold", "Regular", ...
    std::string file;
    int index = 0;
    bool bold = false;  // the face itself is bold (else bold is drawn by emboldening)
};

struct TextRequest {
    int x = 0, y = 0, width = 0, height = 0;  // the box
    std::string_view text;                    // Windows-1252
    std::string_view face;                    // Windows-1252
    bool bold = false;
    Rgba colour{255, 255, 255, 255};
    std::uint32_t flags = TextFlag::centre | TextFlag::middle;
    float brightness = 1;
};

class FontLibrary {
public:
    FontLibrary();  // cheap: fontconfig and FreeType start on first use
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font drawn for a face name. Throws HostError when fontconfig finds
    // no font at all.
    FontChoice choose(std::string_view face, bool bold);
    // Draws the text in its box, clipped to the box.
    void draw_text(Image& target, const TextRequest& request);

private:
    struct State;
    State& state();
    std::unique_ptr<State> state_;
};

}  // namespace kestrel::host::render
