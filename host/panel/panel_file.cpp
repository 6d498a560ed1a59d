// Reading a panel file: its sections, keys and gauge lines, and the
// diagnostics of the lines that are wrong.
#include "host/panel/panel_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "host/core/nearest_name.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/panel/panel_text.h"

namespace kestrel::host {
namespace {

struct PanelName {
    std::string_view name;
    std::int32_t identifier;
};
constexpr PanelName panel_names[] = {
    {"MAIN_PANEL", 0},           {"THROTTLE_PANEL", 10},       {"RADIO_STACK_PANEL", 50},
    {"COMPASS_PANEL", 75},       {"MINI_CONTROLS_PANEL", 100}, {"ANNUNCIATOR_PANEL", 125},
    {"ANNUNCIATOR2_PANEL", 150}, {"IFR_MAIN_PANEL", 175},      {"COLLECTIVE_PANEL", 200},
    {"GPS_PANEL", 225},          {"OVERHEAD_PANEL", 250},
};

// The digits that end a name ("07" of "guage07"), or empty.
std::string_view final_digits(std::string_view name) {
    std::size_t at = name.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1]))) --at;
    return name.substr(at);
}

// The simulator's sections that this host reads past.
constexpr std::string_view skipped_sections[] = {"Views",        "Default View", "Color",
                                                 "8 Bit Colors", "fltsim",       "Variation"};

// The keys of a window this host uses, and those it reads and leaves to the
// simulator.
constexpr std::string_view window_keys[] = {"file",       "size_mm",          "position",
                                            "window_pos", "window_size",      "visible",
                                            "ident",      "background_color", "zorder"};
constexpr std::string_view texture_keys[] = {
    "file", "size_mm", "pixel_size", "texture", "background_color", "visible", "ident"};
constexpr std::string_view unused_window_keys[] = {
    "nomenu",           "child_3d",    "type",       "window_size_ratio",
    "render_3d_window", "no_luminous", "alpha_blend"};

std::optional<long long> whole_number(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> number_in(std::string_view text, long long low, long long high) {
    std::optional<long long> value = whole_number(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<double> fraction(std::string_view text, double high = 1) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(value >= 0 && value <= high))
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80             ? 1
                             : (byte & 0xE0) == 0xC0 ? 2
                             : (byte & 0xF0) == 0xE0 ? 3
                             : (byte & 0xF8) == 0xF0 ? 4
                                                     : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A panel file written in UTF-8 reaches the module in its own code page; one
// already in Windows-1252 is passed as it is.
std::string module_text(std::string_view text) {
    return valid_utf8(text) ? utf8_to_windows1252(text) : std::string(text);
}

std::string panel_name_list() {
    std::string names;
    for (const PanelName& panel : panel_names)
        names += (names.empty() ? "" : ", ") + std::string(panel.name);
    return names;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A background's file inside the panel's folder, or why it is not read.
struct BackgroundRead {
    std::shared_ptr<const Bitmap> picture;
    std::string problem;  // empty when read
};

BackgroundRead read_background(const PanelFolder& folder, std::string_view written) {
    namespace fs = std::filesystem;
    if (folder.path.empty())
        return {nullptr, "the panel was not read from a folder, so no background file is read"};
    std::string name(written);
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative(name);
    bool outside = name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
                   relative.has_root_path();
    for (const fs::path& part : relative)
        if (part == "..") outside = true;
    if (outside)
        return {nullptr, "the background " + quoted(written) +
                             " is not a file inside the panel's folder: it is not read"};
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(folder.path), error);
    if (error) return {nullptr, "the panel's folder cannot be read (" + error.message() + ")"};
    fs::path path = base / relative;
    // Panel files are written where names ignore case: find the file so.
    if (!fs::exists(path, error)) {
        for (const auto& entry : fs::directory_iterator(path.parent_path(), error))
            if (same_text(entry.path().filename().string(), path.filename().string())) {
                path = entry.path();
                break;
            }
    }
    if (!fs::is_regular_file(path, error))
        return {nullptr, "the background " + quoted(written) + " is not in the panel's folder"};
    const fs::path real = fs::canonical(path, error);
    const auto [base_end, real_at] =
        std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (error || base_end != base.end())
        return {nullptr, "the background " + quoted(written) +
                             " leads outside the panel's folder: it is not read"};
    const auto size = fs::file_size(real, error);
    if (error || size > max_background_file_bytes)
        return {nullptr, "the background " + quoted(written) + " is larger than " +
                             std::to_string(max_background_file_bytes >> 20) +
                             " MiB: it is not read"};
    std::ifstream in(real, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return {nullptr, "the background " + quoted(written) + " cannot be read"};
    const std::string refused = "the background " + quoted(written) +
                                " is not an uncompressed 8- or 24-bit BMP file: it is not drawn";
    std::optional<BitmapInfo> info = read_bmp_file_info(bytes);
    if (!info) return {nullptr, refused};
    if (static_cast<long long>(info->width) * info->height > max_background_pixels)
        return {nullptr, "the background " + quoted(written) + " (" + std::to_string(info->width) +
                             " x " + std::to_string(info->height) + ") has more pixels than the " +
                             std::to_string(max_background_pixels) +
                             " a background may have: it is not drawn"};
    std::optional<Bitmap> picture = decode_bmp_file(bytes);
    if (!picture) return {nullptr, refused};
    return {std::make_shared<const Bitmap>(std::move(*picture)), {}};
}

class PanelReader {
public:
    PanelReader(const std::string& file, const PanelFolder& folder) : folder_(folder) {
        config_.file = file;
    }

    void read(std::istream& text) {
        std::string raw;
        while (std::getline(text, raw)) {
            ++line_;
            if (raw.size() > max_text_line_bytes) {
                problem("the line is longer than " + std::to_string(max_text_line_bytes) +
                        " characters: it is skipped");
                continue;
            }
            std::string_view line = raw;
            if (line_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            read_line(trim(line));
        }
        finish();
    }

    PanelConfig take() { return std::move(config_); }

private:
    enum class Section { none, titles, window, skipped, other };

    void problem(std::string message) {
        config_.diagnostics.push_back({config_.file, line_, std::move(message)});
    }
    void warning(std::string message, int line = 0) {
        config_.warnings.push_back(
            {config_.file, line ? line : line_, std::move(message), Severity::warning});
    }

    void read_line(std::string_view line) {
        if (line.empty() || line.starts_with("//") || line.starts_with(';')) return;
        if (line.front() == '[') return read_section(line);
        if (section_ == Section::other || section_ == Section::skipped) return;
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem(quoted(line) + " is not KEY=VALUE");
            return;
        }
        std::string_view key = trim(line.substr(0, equals));
        std::string_view value = line.substr(equals + 1);
        if (section_ == Section::none) {
            problem(quoted(line) + " comes before any section");
            return;
        }
        if (section_ == Section::titles) {
            if (!numbered(key, "window")) {
                std::string near =
                    "Window" + std::string(final_digits(key).empty() ? "00" : final_digits(key));
                const std::string_view known[] = {near};
                return warning(quoted(key) + " is not a title of [Window Titles] (WindowNN=)" +
                               did_you_mean(key, known) + ": it is skipped");
            }
            titles_[lower(key)] = {line_, std::string(without_comment(value))};
            return;
        }
        read_window_key(config_.windows.back(), key, value);
    }

    void read_section(std::string_view line) {
        std::size_t close = line.find(']');
        if (close == std::string_view::npos) {
            problem("the section name " + quoted(line) +
                    " has no closing ']': its lines are skipped");
            section_ = Section::skipped;
            return;
        }
        std::string_view rest = without_comment(line.substr(close + 1));
        if (!rest.empty())
            warning("unexpected " + quoted(rest) + " after the section name: it is skipped");
        std::string_view name = trim(line.substr(1, close - 1));
        const bool window = numbered(name, "window");
        const bool texture = numbered(name, "vcockpit");
        if (same_text(name, "Window Titles")) {
            section_ = Section::titles;
            has_titles_ = true;
        } else if (window || texture) {
            const auto [first, added] = sections_.try_emplace(lower(name), config_.windows.size());
            if (!added) {
                warning("section [" + shown_text(name) + "] is given twice (first on line " +
                        std::to_string(config_.windows[first->second].line) +
                        "): its lines are skipped");
                section_ = Section::skipped;
                return;
            }
            config_.windows.push_back({.kind = window ? PanelWindowConfig::Kind::window
                                                      : PanelWindowConfig::Kind::texture,
                                       .section = std::string(name),
                                       .line = line_});
            gauge_numbers_.clear();
            section_ = Section::window;
        } else {
            section_ = Section::other;
            if (std::any_of(std::begin(skipped_sections), std::end(skipped_sections),
                            [&](std::string_view known) { return same_text(known, name); }))
                return;
            const std::string digits(final_digits(name).empty() ? "00" : final_digits(name));
            const std::string window_name = "Window" + digits, texture_name = "Vcockpit" + digits;
            std::vector<std::string_view> known(std::begin(skipped_sections),
                                                std::end(skipped_sections));
            known.insert(known.end(), {"Window Titles", window_name, texture_name});
            warning("section [" + shown_text(name) + "] is not one of a panel file" +
                    did_you_mean(name, known) + ": its lines are skipped");
        }
    }

    void unknown_key(PanelWindowConfig& window, std::string_view key) {
        const bool texture = window.kind == PanelWindowConfig::Kind::texture;
        std::vector<std::string_view> known;
        if (texture)
            known.assign(std::begin(texture_keys), std::end(texture_keys));
        else
            known.assign(std::begin(window_keys), std::end(window_keys));
        known.insert(known.end(), std::begin(unused_window_keys), std::end(unused_window_keys));
        const std::string digits(final_digits(key));
        const std::string gauge = "gauge" + (digits.empty() ? std::string("00") : digits);
        const std::string file = "file_" + (digits.empty() ? std::string("1024") : digits);
        known.push_back(gauge);
        known.push_back(file);
        warning(quoted(key) + " is not a key of [" + shown_text(window.section) + "]" +
                did_you_mean(key, known) + ": it is skipped");
    }

    void read_window_key(PanelWindowConfig& window, std::string_view key, std::string_view value) {
        if (numbered(key, "gauge")) {
            const std::string number = std::to_string(
                std::stoll(std::string(key.substr(5, std::min<std::size_t>(key.size() - 5, 15)))));
            const auto [first, added] = gauge_numbers_.try_emplace(number, line_);
            if (!added)
                warning(shown_text(key) + " is given twice in [" + shown_text(window.section) +
                        "] (first on line " + std::to_string(first->second) +
                        "): the simulator loads one of them; this host places both");
            return read_gauge(window, value);
        }
        value = without_comment(value);
        const bool texture = window.kind == PanelWindowConfig::Kind::texture;
        auto not_for_texture = [&] {
            warning(quoted(key) + " places a window on the screen; [" + shown_text(window.section) +
                    "] is a virtual-cockpit texture, which has no place there: it is skipped");
        };
        if (same_text(key, "file") || numbered(key, "file_")) {
            int width = 0;
            if (!same_text(key, "file")) {
                std::optional<int> screen = number_in(key.substr(5), 1, max_panel_pixels);
                if (!screen)
                    return problem(quoted(key) + " is not file_W with a screen width W from 1 to " +
                                   std::to_string(max_panel_pixels));
                width = *screen;
            }
            if (value.empty()) return problem(quoted(key) + " names no file");
            for (const PanelBackground& given : window.backgrounds)
                if (given.screen_width == width)
                    return warning(shown_text(key) + " is given twice (first on line " +
                                   std::to_string(given.line) + "): this one is skipped");
            BackgroundRead read = read_background(folder_, value);
            if (!read.problem.empty()) warning(read.problem + " (" + shown_text(key) + ")");
            window.backgrounds.push_back({.line = line_,
                                          .screen_width = width,
                                          .file = std::string(value),
                                          .picture = std::move(read.picture)});
        } else if (same_text(key, "size_mm") || (texture && same_text(key, "pixel_size"))) {
            const bool pixels = same_text(key, "pixel_size");
            auto parts = split(value, ',');
            std::optional<int> width, height;
            if (parts.size() == 2) {
                width = number_in(parts[0], 1, max_panel_pixels);
                height = number_in(parts[1], 1, max_panel_pixels);
            } else if (parts.size() == 1 && !pixels) {
                // W alone: H follows the background's aspect.
                width = number_in(parts[0], 1, max_panel_pixels);
                height = 0;
            }
            if (!width || !height)
                return problem(shown_text(key) + " " + quoted(value) +
                               " is not W,H (two whole numbers from 1 to " +
                               std::to_string(max_panel_pixels) + ")");
            (pixels ? window.pixel_width : window.width) = width;
            (pixels ? window.pixel_height : window.height) = *height == 0 ? std::nullopt : height;
        } else if (same_text(key, "position")) {
            if (texture) return not_for_texture();
            std::optional<int> grid = number_in(value, 0, 8);
            if (!grid) return problem("position " + quoted(value) + " is not a number from 0 to 8");
            // window_pos, where the window has one, wins.
            if (window.placement.kind != WindowPlacement::Kind::fraction)
                window.placement = {.kind = WindowPlacement::Kind::grid, .grid = *grid};
        } else if (same_text(key, "window_pos")) {
            if (texture) return not_for_texture();
            auto parts = split(value, ',');
            std::optional<double> fx, fy;
            if (parts.size() == 2) fx = fraction(parts[0]), fy = fraction(parts[1]);
            if (!fx || !fy)
                return problem("window_pos " + quoted(value) +
                               " is not X,Y (two fractions of the screen from 0 to 1)");
            window.placement = {.kind = WindowPlacement::Kind::fraction, .fx = *fx, .fy = *fy};
        } else if (same_text(key, "window_size")) {
            if (texture) return not_for_texture();
            auto parts = split(value, ',');
            std::optional<double> fw, fh;
            if (parts.size() == 2) fw = fraction(parts[0]), fh = fraction(parts[1]);
            if (!fw || !fh || *fw == 0 || *fh == 0)
                return problem("window_size " + quoted(value) +
                               " is not W,H (two fractions of the screen above 0, at most 1)");
            window.screen_width = fw;
            window.screen_height = fh;
        } else if (same_text(key, "zorder")) {
            if (texture) return not_for_texture();
            std::optional<int> order = number_in(value, -1000, 1000);
            if (!order)
                return problem("zorder " + quoted(value) + " is not a number from -1000 to 1000");
            window.zorder = *order;
        } else if (same_text(key, "texture")) {
            if (!texture)
                return warning("'texture' names the texture of a [VcockpitNN] section, which [" +
                               shown_text(window.section) + "] is not: it is skipped");
            if (!value.starts_with('$') || value.size() == 1)
                return warning("texture " + quoted(value) +
                               " is not $NAME, the name the cockpit's model gives the texture");
            window.texture = std::string(value.substr(1));
        } else if (same_text(key, "visible")) {
            std::optional<int> visible = number_in(value, 0, 1);
            if (!visible) return problem("visible " + quoted(value) + " is not 0 or 1");
            window.visible = *visible == 1;
        } else if (same_text(key, "ident")) {
            std::optional<std::int32_t> ident = panel_identifier(value);
            if (!ident) {
                if (std::optional<long long> number = whole_number(value);
                    number && *number >= INT32_MIN && *number <= INT32_MAX)
                    ident = static_cast<std::int32_t>(*number);
            }
            if (!ident)
                return problem("ident " + quoted(value) + " is not a number or a panel name (" +
                               panel_name_list() + ")");
            window.ident = ident;
        } else if (same_text(key, "background_color")) {
            auto parts = split(value, ',');
            std::uint32_t colour = 0;
            bool good = parts.size() == 3;
            for (std::size_t i = 0; good && i < 3; ++i) {
                std::optional<int> channel = number_in(parts[i], 0, 255);
                good = channel.has_value();
                if (good) colour = colour << 8 | static_cast<std::uint32_t>(*channel);
            }
            if (!good)
                return problem("background_color " + quoted(value) +
                               " is not R,G,B (three whole numbers from 0 to 255)");
            window.background = colour;
        } else if (std::none_of(std::begin(unused_window_keys), std::end(unused_window_keys),
                                [&](std::string_view known) { return same_text(known, key); })) {
            unknown_key(window, key);
        }
        // The keys left are read, and are the simulator's alone.
    }

    void read_gauge(PanelWindowConfig& window, std::string_view value) {
        // Up to five positional fields; the rest of the line is the parameter text.
        std::vector<std::string_view> fields;
        std::optional<std::string_view> parameters;
        std::string_view rest = value;
        while (fields.size() < 5) {
            std::size_t comma = rest.find(',');
            std::string_view field = rest.substr(0, comma);
            if (std::size_t comment = comment_at(field); comment != std::string_view::npos) {
                fields.push_back(trim(field.substr(0, comment)));
                comma = std::string_view::npos;
            } else {
                fields.push_back(trim(field));
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
            if (fields.size() == 5) parameters = trim(rest);
        }
        const char* form = "MODULE!GAUGE, X, Y[, W[, H[, PARAMETERS]]]";
        std::string_view name = fields[0];
        std::size_t bang = name.find('!');
        if (name.empty()) return problem(std::string("a gauge line needs ") + form);
        if (bang == std::string_view::npos || bang == 0 || bang + 1 == name.size())
            return problem("gauge " + host::quoted(name) + " is not MODULE!GAUGE (as in " + form +
                           ")");
        PanelGaugeLine gauge{.line = line_,
                             .module = std::string(trim(name.substr(0, bang))),
                             .gauge = std::string(trim(name.substr(bang + 1)))};
        if (fields.size() < 3)
            return problem("gauge " + host::quoted(gauge.gauge) +
                           " needs its position X, Y (as in " + form + ")");
        const std::string range = " from " + std::to_string(-max_panel_pixels) + " to " +
                                  std::to_string(max_panel_pixels);
        std::optional<int> x = number_in(fields[1], -max_panel_pixels, max_panel_pixels);
        if (!x) return problem("X " + host::quoted(fields[1]) + " is not a whole number" + range);
        std::optional<int> y = number_in(fields[2], -max_panel_pixels, max_panel_pixels);
        if (!y) return problem("Y " + host::quoted(fields[2]) + " is not a whole number" + range);
        gauge.x = *x;
        gauge.y = *y;
        const char* size_names[] = {"width", "height"};
        std::optional<int>* sizes[] = {&gauge.width, &gauge.height};
        for (std::size_t i = 0; i < 2 && 3 + i < fields.size(); ++i) {
            std::string_view field = fields[3 + i];
            if (field.empty()) continue;
            *sizes[i] = number_in(field, 1, max_panel_pixels);
            if (!*sizes[i])
                return problem(std::string(size_names[i]) + " " + host::quoted(field) +
                               " is not a whole number from 1 to " +
                               std::to_string(max_gauge_pixels));
            if (**sizes[i] > max_gauge_pixels)
                return problem(std::string(size_names[i]) + " " + host::quoted(field) +
                               " of gauge " + host::quoted(gauge.gauge) + " is larger than " +
                               std::to_string(max_gauge_pixels) +
                               " pixels, more than a screen shows: it is not placed");
        }
        if (parameters) gauge.parameters = module_text(*parameters);
        window.gauges.push_back(std::move(gauge));
    }

    void finish() {
        for (auto& [key, title] : titles_) {
            const auto window = sections_.find(key);
            if (window != sections_.end()) config_.windows[window->second].title = title.text;
            if (window == sections_.end())
                warning("a title for [" + key + "], which the panel does not have", title.line);
        }
        // The simulator creates Window00, Window01, ... as [Window Titles]
        // lists them, up to the first number missing.
        // A panel without the section is the host's short form: every window drawn.
        int listed = 0;
        while (titles_.contains(lower("window" + two_digits(listed)))) ++listed;
        for (PanelWindowConfig& window : config_.windows) {
            if (window.kind != PanelWindowConfig::Kind::window) continue;
            if (!has_titles_) {
                window.listed = true;
                continue;
            }
            const std::string key = lower(window.section);
            const auto title = titles_.find(key);
            const long long number = std::stoll(window.section.substr(6, 9));
            if (title != titles_.end() && number < listed &&
                key == lower("window" + two_digits(static_cast<int>(number)))) {
                window.listed = true;
                continue;
            }
            if (title == titles_.end())
                warning("[" + shown_text(window.section) +
                            "] is not listed in [Window Titles], so the simulator does not "
                            "create it; this host draws it all the same",
                        window.line);
            else
                warning("[" + shown_text(window.section) + "] is listed in [Window Titles] after " +
                            "a gap (Window" + two_digits(listed) +
                            " is missing), so the simulator does not create it; this host draws "
                            "it all the same",
                        title->second.line);
        }
        std::map<std::int32_t, std::size_t> first_with_ident;
        for (std::size_t i = 0; i < config_.windows.size(); ++i) {
            const PanelWindowConfig& window = config_.windows[i];
            check_gauges_inside(window);
            if (!window.ident) continue;
            const auto [first, added] = first_with_ident.try_emplace(*window.ident, i);
            if (added) continue;
            warning("[" + shown_text(window.section) + "] has the ident " +
                        std::to_string(*window.ident) + " of [" +
                        shown_text(config_.windows[first->second].section) +
                        "] too: the two are shown and hidden together",
                    window.line);
        }
        auto by_line = [](const PanelDiagnostic& a, const PanelDiagnostic& b) {
            return a.line < b.line;
        };
        std::stable_sort(config_.diagnostics.begin(), config_.diagnostics.end(), by_line);
        std::stable_sort(config_.warnings.begin(), config_.warnings.end(), by_line);
    }

    static std::string two_digits(int number) {
        return (number < 10 ? "0" : "") + std::to_string(number);
    }

    // A gauge whose line puts it partly outside its window: where the line
    // gives its position and size, and the window has its own size.
    void check_gauges_inside(const PanelWindowConfig& window) {
        const std::optional<int> width = window.own_width(), height = window.own_height();
        if (!width || !height) return;
        for (const PanelGaugeLine& gauge : window.gauges) {
            const long long right = static_cast<long long>(gauge.x) + gauge.width.value_or(1);
            const long long bottom = static_cast<long long>(gauge.y) + gauge.height.value_or(1);
            const bool sized = gauge.width && gauge.height;
            if (gauge.x >= 0 && gauge.y >= 0 &&
                (sized ? right <= *width && bottom <= *height
                       : gauge.x < *width && gauge.y < *height))
                continue;
            warning("gauge " + host::quoted(gauge.gauge) + " at " + std::to_string(gauge.x) + ", " +
                        std::to_string(gauge.y) +
                        (sized ? " (" + std::to_string(*gauge.width) + " x " +
                                     std::to_string(*gauge.height) + ")"
                               : std::string()) +
                        " lies partly outside its window (" + std::to_string(*width) + " x " +
                        std::to_string(*height) + "): it is drawn clipped to the window",
                    gauge.line);
        }
    }

    struct Title {
        int line = 0;
        std::string text;
    };

    const PanelFolder& folder_;
    PanelConfig config_;
    Section section_ = Section::none;
    bool has_titles_ = false;
    int line_ = 0;
    std::map<std::string, Title> titles_;
    std::map<std::string, std::size_t> sections_;  // lower-case name -> window index
    std::map<std::string, int> gauge_numbers_;     // of the section being read -> line
};

}  // namespace

std::optional<std::int32_t> panel_identifier(std::string_view name) {
    name = trim(name);
    for (const PanelName& panel : panel_names)
        if (same_text(name, panel.name)) return panel.identifier;
    return std::nullopt;
}

std::string PanelDiagnostic::text() const {
    return file + ":" + std::to_string(line) + ": " +
           (severity == Severity::warning ? "warning: " : "") + message;
}

const Bitmap* PanelWindowConfig::background_for(int screen) const {
    const PanelBackground* chosen = nullptr;
    auto better = [&](const PanelBackground& candidate) {
        if (!chosen) return true;
        if (screen > 0 && candidate.screen_width == screen) return chosen->screen_width != screen;
        if (screen > 0 && chosen->screen_width == screen) return false;
        if (candidate.screen_width == 0) return true;
        if (chosen->screen_width == 0) return false;
        const bool fits = screen == 0 || candidate.screen_width <= screen;
        const bool chosen_fits = screen == 0 || chosen->screen_width <= screen;
        if (fits != chosen_fits) return fits;
        return fits ? candidate.screen_width > chosen->screen_width
                    : candidate.screen_width < chosen->screen_width;
    };
    for (const PanelBackground& background : backgrounds)
        if (background.picture && better(background)) chosen = &background;
    return chosen ? chosen->picture.get() : nullptr;
}

std::optional<int> PanelWindowConfig::own_width() const {
    if (width) return width;
    if (const Bitmap* picture = background_for(0)) return picture->info.width;
    return std::nullopt;
}

std::optional<int> PanelWindowConfig::own_height() const {
    if (height) return height;
    const Bitmap* picture = background_for(0);
    if (!picture) return std::nullopt;
    if (!width) return picture->info.height;
    return std::max(1, static_cast<int>(static_cast<long long>(*width) * picture->info.height /
                                        picture->info.width));
}

PanelConfig parse_panel(std::istream& text, const std::string& file_name,
                        const PanelFolder& folder) {
    PanelReader reader(file_name, folder);
    reader.read(text);
    return reader.take();
}

PanelConfig read_panel_file(const std::string& path) {
    std::istringstream whole(read_text_file(path, "panel"));
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return parse_panel(whole, path, {folder.empty() ? std::string(".") : folder.string()});
}

}  // namespace kestrel::host
