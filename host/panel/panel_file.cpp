// Reading a panel file: its sections, keys and gauge lines, and the
// diagnostics of the lines that are wrong.
#include "host/panel/panel_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <sstream>
#include <utility>

#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/panel/panel_text.h"

namespace kestrel::host {
namespace {

// Positions and sizes in panel pixels; anything larger is a mistake.
constexpr int max_panel_pixels = 16384;
// No screen shows a gauge larger than this a side; a larger one would cost its
// pixels to draw and show nothing more.
constexpr int max_gauge_pixels = 4096;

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

bool starts_with_text(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && same_text(text.substr(0, start.size()), start);
}

std::string_view trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Where a comment starts in the text, or npos.
std::size_t comment_at(std::string_view text) { return std::min(text.find("//"), text.find(';')); }

std::string_view without_comment(std::string_view text) {
    std::size_t at = comment_at(text);
    return trim(at == std::string_view::npos ? text : text.substr(0, at));
}

// "WindowNN": the word and at least one digit.
bool window_section(std::string_view name) {
    if (!starts_with_text(name, "window") || name.size() == 6) return false;
    return std::all_of(name.begin() + 6, name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool gauge_key(std::string_view key) {
    if (!starts_with_text(key, "gauge") || key.size() == 5) return false;
    return std::all_of(key.begin() + 5, key.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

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

std::optional<double> fraction(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(value >= 0 && value <= 1))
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

class PanelReader {
public:
    explicit PanelReader(const std::string& file) { config_.file = file; }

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
            titles_[lower(key)] = {line_, std::string(without_comment(value))};
            return;
        }
        read_window_key(config_.windows.back(), key, value);
    }

    static std::string lower(std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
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
        if (!rest.empty()) problem("unexpected " + quoted(rest) + " after the section name");
        std::string_view name = trim(line.substr(1, close - 1));
        if (same_text(name, "Window Titles")) {
            section_ = Section::titles;
        } else if (window_section(name)) {
            const auto [first, added] = sections_.try_emplace(lower(name), config_.windows.size());
            if (!added) {
                problem("section [" + shown_text(name) + "] is given twice (first on line " +
                        std::to_string(config_.windows[first->second].line) +
                        "): its lines are skipped");
                section_ = Section::skipped;
                return;
            }
            config_.windows.push_back({.section = std::string(name), .line = line_});
            section_ = Section::window;
        } else {
            section_ = Section::other;
        }
    }

    void read_window_key(PanelWindowConfig& window, std::string_view key, std::string_view value) {
        if (gauge_key(key)) return read_gauge(window, value);
        value = without_comment(value);
        if (same_text(key, "size_mm")) {
            auto parts = split(value, ',');
            std::optional<int> width, height;
            if (parts.size() == 2) {
                width = number_in(parts[0], 1, max_panel_pixels);
                height = number_in(parts[1], 1, max_panel_pixels);
            }
            if (!width || !height)
                return problem("size_mm " + quoted(value) +
                               " is not W,H (two whole numbers from 1 to " +
                               std::to_string(max_panel_pixels) + ")");
            window.width = width;
            window.height = height;
        } else if (same_text(key, "position")) {
            std::optional<int> grid = number_in(value, 0, 8);
            if (!grid) return problem("position " + quoted(value) + " is not a number from 0 to 8");
            // window_pos, where the window has one, wins.
            if (window.placement.kind != WindowPlacement::Kind::fraction)
                window.placement = {.kind = WindowPlacement::Kind::grid, .grid = *grid};
        } else if (same_text(key, "window_pos")) {
            auto parts = split(value, ',');
            std::optional<double> fx, fy;
            if (parts.size() == 2) fx = fraction(parts[0]), fy = fraction(parts[1]);
            if (!fx || !fy)
                return problem("window_pos " + quoted(value) +
                               " is not X,Y (two fractions of the screen from 0 to 1)");
            window.placement = {.kind = WindowPlacement::Kind::fraction, .fx = *fx, .fy = *fy};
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
        }
        // Other keys are the simulator's own.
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
            return problem("gauge " + quoted(name) + " is not MODULE!GAUGE (as in " + form + ")");
        PanelGaugeLine gauge{.line = line_,
                             .module = std::string(trim(name.substr(0, bang))),
                             .gauge = std::string(trim(name.substr(bang + 1)))};
        if (fields.size() < 3)
            return problem("gauge " + quoted(gauge.gauge) + " needs its position X, Y (as in " +
                           form + ")");
        const std::string range = " from " + std::to_string(-max_panel_pixels) + " to " +
                                  std::to_string(max_panel_pixels);
        std::optional<int> x = number_in(fields[1], -max_panel_pixels, max_panel_pixels);
        if (!x) return problem("X " + quoted(fields[1]) + " is not a whole number" + range);
        std::optional<int> y = number_in(fields[2], -max_panel_pixels, max_panel_pixels);
        if (!y) return problem("Y " + quoted(fields[2]) + " is not a whole number" + range);
        gauge.x = *x;
        gauge.y = *y;
        const char* size_names[] = {"width", "height"};
        std::optional<int>* sizes[] = {&gauge.width, &gauge.height};
        for (std::size_t i = 0; i < 2 && 3 + i < fields.size(); ++i) {
            std::string_view field = fields[3 + i];
            if (field.empty()) continue;
            *sizes[i] = number_in(field, 1, max_panel_pixels);
            if (!*sizes[i])
                return problem(std::string(size_names[i]) + " " + quoted(field) +
                               " is not a whole number from 1 to " +
                               std::to_string(max_gauge_pixels));
            if (**sizes[i] > max_gauge_pixels)
                return problem(std::string(size_names[i]) + " " + quoted(field) + " of gauge " +
                               quoted(gauge.gauge) + " is larger than " +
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
                config_.diagnostics.push_back(
                    {config_.file, title.line,
                     "a title for [" + key + "], which the panel does not have"});
        }
        std::map<std::int32_t, std::size_t> first_with_ident;
        for (std::size_t i = 0; i < config_.windows.size(); ++i) {
            const PanelWindowConfig& window = config_.windows[i];
            if (!window.ident) continue;
            const auto [first, added] = first_with_ident.try_emplace(*window.ident, i);
            if (added) continue;
            config_.diagnostics.push_back({config_.file, window.line,
                                           "[" + shown_text(window.section) + "] has the ident " +
                                               std::to_string(*window.ident) + " of [" +
                                               shown_text(config_.windows[first->second].section) +
                                               "] too: the two are shown and hidden together"});
        }
        std::stable_sort(
            config_.diagnostics.begin(), config_.diagnostics.end(),
            [](const PanelDiagnostic& a, const PanelDiagnostic& b) { return a.line < b.line; });
    }

    struct Title {
        int line = 0;
        std::string text;
    };

    PanelConfig config_;
    Section section_ = Section::none;
    int line_ = 0;
    std::map<std::string, Title> titles_;
    std::map<std::string, std::size_t> sections_;  // lower-case name -> window index
};

}  // namespace

std::optional<std::int32_t> panel_identifier(std::string_view name) {
    name = trim(name);
    for (const PanelName& panel : panel_names)
        if (same_text(name, panel.name)) return panel.identifier;
    return std::nullopt;
}

std::string PanelDiagnostic::text() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

PanelConfig parse_panel(std::istream& text, const std::string& file_name) {
    PanelReader reader(file_name);
    reader.read(text);
    return reader.take();
}

PanelConfig read_panel_file(const std::string& path) {
    std::istringstream whole(read_text_file(path, "panel"));
    return parse_panel(whole, path);
}

}  // namespace kestrel::host
