// Fonts through fontconfig, glyphs through FreeType.
#include "host/render/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "host/core/host_error.h"
#include "host/core/tooltip_text.h"

namespace kestrel::host::render {
namespace {

// Draws a line of Windows-1252 text into a box: fontconfig picks the font file, FreeType renders
// the glyphs, and draw_text places and blends them. The face name passes through font_family_for
// and State::match to become a FontChoice, which State::face opens. Choices and opened faces are
// cached in State, which is made when first needed. The cached faces are shared between calls and
// carry their current size, so draw_text sizes them each time before it loads a glyph.
constexpr std::size_t max_face_name = 31;
constexpr std::size_t max_text_characters = 1024;

struct FaceAlias {
    std::string_view windows;
    std::string_view family;
};
constexpr FaceAlias face_aliases[] = {
    {"Arial", "Liberation Sans"},
    {"Quartz", "DSEG7 Classic"},
};

// The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The code points of a UTF-8 text that the host itself made (well formed).
std::u32string code_points(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size() && out.size() < max_text_characters;) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        char32_t code = byte;
        std::size_t length = 1;
        // The lead byte tells the length and holds the top bits; each following byte adds six
        // more. E2 82 AC gives 2, then 0x82, then 0x20AC, the euro sign.
        if (byte >= 0xF0)
            code = byte & 0x07, length = 4;
        else if (byte >= 0xE0)
            code = byte & 0x0F, length = 3;
        else if (byte >= 0xC0)
            code = byte & 0x1F, length = 2;
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += code;
        i += length;
    }
    return out;
}

// A glyph drawn at a size: its coverage and where it sits from the pen.
struct Glyph {
    std::vector<std::uint8_t> coverage;
    int width = 0, rows = 0;
    int left = 0, top = 0;  // from the pen position on the baseline
    FT_Pos advance = 0;     // 26.6
};

}  // namespace

// Spaces and tabs around the name are dropped and case is ignored, so " arial " gives "Liberation
// Sans". A name without an alias comes back trimmed but otherwise unchanged, for fontconfig to
// match.
std::string font_family_for(std::string_view face) {
    face = trimmed(face);
    for (const FaceAlias& alias : face_aliases)
        if (same_name(face, alias.windows)) return std::string(alias.family);
    return std::string(face);
}

struct FontLibrary::State {
    FcConfig* config = nullptr;
    FT_Library freetype = nullptr;
    // Opened faces by font file and index within the file; State owns them and closes them in its
    // destructor.
    std::map<std::pair<std::string, int>, FT_Face> faces;
    std::map<std::pair<std::string, bool>, FontChoice> choices;

    State() {
        config = FcInitLoadConfigAndFonts();
        if (!config) throw HostError("fontconfig cannot be set up, so no text can be drawn");
        if (FT_Init_FreeType(&freetype) != 0) {
            // The destructor does not run when a constructor throws, so the configuration has to
            // be released here.
            FcConfigDestroy(config);
            throw HostError("FreeType cannot be set up, so no text can be drawn");
        }
    }
    ~State() {
        // Faces belong to the FreeType library and must be closed before it is.
        for (auto& [key, face] : faces) FT_Done_Face(face);
        FT_Done_FreeType(freetype);
        FcConfigDestroy(config);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    FontChoice match(const std::string& family, bool bold) {
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        // Added after the wanted family, so it ranks second: an unknown or empty family still gets
        // some sans-serif font.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // fontconfig expects both substitutions, in this order, before FcFontMatch.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        FontChoice choice;
        FcChar8* text = nullptr;
        if (found && FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch) {
            // The strings belong to `found`, so they are copied into `choice` before the pattern
            // is destroyed.
            choice.file = reinterpret_cast<const char*>(text);
            if (FcPatternGetString(found, FC_FAMILY, 0, &text) == FcResultMatch)
                choice.family = reinterpret_cast<const char*>(text);
            if (FcPatternGetString(found, FC_STYLE, 0, &text) == FcResultMatch)
                choice.style = reinterpret_cast<const char*>(text);
            int number = 0;
            if (FcPatternGetInteger(found, FC_INDEX, 0, &number) == FcResultMatch)
                choice.index = number;
            // Records whether the font found is really bold, whatever was asked for; draw_text
            // thickens the glyphs itself when it is not.
            if (FcPatternGetInteger(found, FC_WEIGHT, 0, &number) == FcResultMatch)
                choice.bold = number >= FC_WEIGHT_DEMIBOLD;
        }
        if (found) FcPatternDestroy(found);
        if (choice.file.empty())
            throw HostError("fontconfig finds no font for \"" + family +
                            "\" nor any sans-serif font: install one (fonts-liberation2)");
        return choice;
    }

    // The reference stays valid while later choices are added, as a std::map does not move its
    // elements. When match throws, nothing is stored and the next call tries again.
    const FontChoice& choose(const std::string& family, bool bold) {
        auto key = std::pair{family, bold};
        auto found = choices.find(key);
        if (found == choices.end()) found = choices.emplace(key, match(family, bold)).first;
        return found->second;
    }

    FT_Face face(const FontChoice& choice) {
        auto key = std::pair{choice.file, choice.index};
        auto found = faces.find(key);
        if (found != faces.end()) return found->second;
        FT_Face face = nullptr;
        if (FT_New_Face(freetype, choice.file.c_str(), choice.index, &face) != 0)
            throw HostError(choice.file + ": FreeType cannot read this font");
        faces.emplace(key, face);
        return face;
    }
};

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

FontLibrary::State& FontLibrary::state() {
    // Setting up fontconfig and FreeType waits until text is first needed, so a HostError about
    // them comes from that call and not from the constructor.
    if (!state_) state_ = std::make_unique<State>();
    return *state_;
}

FontChoice FontLibrary::choose(std::string_view face, bool bold) {
    // The cut is made on the Windows-1252 bytes, one to a character; after the conversion a
    // character can take several bytes and might be split.
    std::string name = windows1252_to_utf8(face.substr(0, std::min(face.size(), max_face_name)));
    return state().choose(font_family_for(name), bold);
}

namespace {

// Sets the face so that its line height is `line_height` pixels.
bool size_for_line(FT_Face face, int line_height) {
    // The descender is negative, so the difference is the full line height in font units. With
    // 1000 units per em, ascender 900 and descender -300, a line of 24 pixels gives an em of 24 *
    // 1000 / 1200 = 20 pixels.
    FT_Long units = FT_IS_SCALABLE(face) ? face->ascender - face->descender : 0;
    if (units <= 0) units = face->units_per_EM > 0 ? face->units_per_EM : 1;
    double em = static_cast<double>(line_height) * face->units_per_EM / static_cast<double>(units);
    if (!FT_IS_SCALABLE(face)) em = line_height;
    // Sizes are in 26.6 fixed point, hence the 64; at 72 dpi a point is one pixel.
    auto size = static_cast<FT_F26Dot6>(std::clamp(em, 1.0, 1024.0) * 64);
    return FT_Set_Char_Size(face, 0, size, 72, 72) == 0;
}

std::optional<Glyph> render_glyph(FT_Face face, FT_UInt index, bool embolden) {
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    // Emboldening works on the outline and also widens the advance, so it comes before rendering
    // and before the advance is read.
    if (embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Glyph glyph{.coverage = {},
                .width = static_cast<int>(bitmap.width),
                .rows = static_cast<int>(bitmap.rows),
                .left = face->glyph->bitmap_left,
                .top = face->glyph->bitmap_top,
                .advance = face->glyph->advance.x};
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    // The face's glyph slot is overwritten by the next load, so the coverage is copied out. Rows
    // in the bitmap lie `pitch` bytes apart, which can exceed the width; the copy is packed tight.
    for (int row = 0; row < glyph.rows; ++row)
        std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<std::size_t>(glyph.width));
    return glyph;
}

}  // namespace

void FontLibrary::draw_text(Image& target, const TextRequest& request) {
    if (request.width <= 0 || request.height <= 0 || request.text.empty()) return;
    // A box far larger than any picture, or far away from it, shows nothing.
    if (request.width > max_image_side || request.height > max_image_side ||
        std::abs(request.x) > max_image_side || std::abs(request.y) > max_image_side)
        return;
    std::u32string text = code_points(windows1252_to_utf8(request.text));
    const FontChoice primary = choose(request.face, request.bold);
    const FontChoice fallback = choose("sans-serif", request.bold);
    State& fonts = state();
    FT_Face face = fonts.face(primary);
    FT_Face spare = fonts.face(fallback);
    if (!size_for_line(face, request.height) || !size_for_line(spare, request.height)) return;

    std::vector<Glyph> glyphs;
    FT_Pos width = 0;
    for (char32_t code : text) {
        FT_Face from = face;
        FT_UInt index = FT_Get_Char_Index(face, code);
        // The spare face steps in only when it has the character; when neither does, index 0 draws
        // the main face's missing-glyph shape.
        if (index == 0 && FT_Get_Char_Index(spare, code) != 0) {
            from = spare;
            index = FT_Get_Char_Index(spare, code);
        }
        bool embolden = request.bold && !(from == face ? primary.bold : fallback.bold);
        std::optional<Glyph> glyph = render_glyph(from, index, embolden);
        // A glyph that cannot be rendered is left out and takes no room in the line.
        if (!glyph) continue;
        width += glyph->advance;
        glyphs.push_back(std::move(*glyph));
    }

    const double ascent = face->size->metrics.ascender / 64.0;
    // FreeType gives the descender as negative; the sign is turned so that ascent + descent is the
    // line height.
    const double descent = -face->size->metrics.descender / 64.0;
    double pen_x = request.x;
    const double text_width = width / 64.0;
    // A text 40 wide in a box of 100 starts 30 pixels in. One wider than the box gets a negative
    // offset and is clipped equally on both sides.
    if (request.flags & TextFlag::centre)
        pen_x += (request.width - text_width) / 2;
    else if (request.flags & TextFlag::right)
        pen_x += request.width - text_width;
    double baseline = request.y + ascent;
    // With a box 30 high, ascent 15 and descent 5, the baseline lies 15 below the box's top by
    // default, 20 for middle and 25 for bottom.
    if (request.flags & TextFlag::middle)
        baseline += (request.height - (ascent + descent)) / 2;
    else if (request.flags & TextFlag::bottom)
        baseline = request.y + request.height - descent;

    const int clip_x1 = request.x + request.width, clip_y1 = request.y + request.height;
    const auto base = static_cast<int>(std::lround(baseline));
    for (const Glyph& glyph : glyphs) {
        // Only the drawn position is rounded; pen_x keeps its fraction, so rounding errors do not
        // add up along the line.
        const auto origin = static_cast<int>(std::lround(pen_x));
        for (int row = 0; row < glyph.rows; ++row) {
            // `top` counts upwards from the baseline while y grows downwards, hence the
            // subtraction.
            int y = base - glyph.top + row;
            if (y < request.y || y >= clip_y1) continue;
            for (int column = 0; column < glyph.width; ++column) {
                int x = origin + glyph.left + column;
                if (x < request.x || x >= clip_x1) continue;
                float alpha =
                    glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] / 255.0f;
                if (alpha <= 0) continue;
                // The colour is passed already multiplied by alpha. Brightness scales the colour
                // alone, so a dimmed text gets darker, not more transparent.
                float shade = alpha * request.brightness;
                target.blend(x, y,
                             {request.colour.r * shade, request.colour.g * shade,
                              request.colour.b * shade, alpha});
            }
        }
        pen_x += glyph.advance / 64.0;
    }
}

}  // namespace kestrel::host::render
