// Editing a panel file a line at a time: its lines and sections found as the
// panel reader finds them, each edit made on the lines it is about and
// checked by reading the result again, and the file saved through a
// temporary file beside it.
#include "host/panel/panel_edit.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "host/core/host_error.h"
#include "host/core/nearest_name.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_text.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kestrel::host {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// The module an added gauge names.
constexpr std::string_view module_name = "Kestrel_Instr";

constexpr std::string_view action_names[] = {"move",   "resize",     "add",
                                             "remove", "parameters", "window"};

// The keys an edit sets, by the kind of section; file_W besides.
constexpr std::string_view window_keys[] = {
    "title",       "file",    "size_mm", "position",         "window_pos",
    "window_size", "visible", "ident",   "background_color", "zorder"};
constexpr std::string_view texture_keys[] = {
    "file", "size_mm", "pixel_size", "texture", "background_color", "visible", "ident"};

std::string lines_ending(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return "\r\n";
    return end > 0 && bytes[end - 1] == '\r' ? "\r\n" : "\n";
}

// Blanks around a text an edit gives; a line break is not one, it is refused.
std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string two_digits(unsigned long long number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// ---------------------------------------------------------------------------
// The file's lines and sections, as the reader takes them

struct Line {
    std::size_t start = 0;  // its first byte (after the byte-order mark on line 1)
    std::size_t end = 0;    // where its ending starts
    std::size_t next = 0;   // after its ending
};

enum class SectionKind { titles, window, texture, other };

struct KeyLine {
    int line = 0;
    std::string key;     // as spelled
    bool gauge = false;  // gaugeNN of a window or a texture
};

struct Section {
    std::string name;  // as spelled
    SectionKind kind = SectionKind::other;
    int header = 0;    // the line of its header
    int last = 0;      // its last line
    bool read = true;  // false: one the reader skips (given twice, or without its ']')
    std::vector<KeyLine> keys{};
};

struct Layout {
    std::vector<Line> lines;  // line N is lines[N - 1]
    std::vector<Section> sections;
};

bool is_comment(std::string_view text) { return text.starts_with("//") || text.starts_with(';'); }

Layout lay_out(std::string_view bytes) {
    Layout layout;
    for (std::size_t at = 0; at < bytes.size();) {
        Line line{.start = at};
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            line.end = line.next = bytes.size();
        } else {
            line.end = end > at && bytes[end - 1] == '\r' ? end - 1 : end;
            line.next = end + 1;
        }
        if (layout.lines.empty() && bytes.substr(at, line.end - at).starts_with(byte_order_mark))
            line.start += byte_order_mark.size();
        layout.lines.push_back(line);
        at = line.next;
    }
    std::set<std::string> windows;
    Section* section = nullptr;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const Line& line = layout.lines[i];
        const std::string_view text = trim(bytes.substr(line.start, line.end - line.start));
        if (text.empty() || is_comment(text)) continue;
        if (text.front() == '[') {
            if (section) section->last = number - 1;
            Section& added = layout.sections.emplace_back();
            added.header = number;
            section = &added;
            const std::size_t close = text.find(']');
            if (close == std::string_view::npos) {
                added.read = false;
                continue;
            }
            added.name = std::string(trim(text.substr(1, close - 1)));
            if (same_text(added.name, "Window Titles")) {
                added.kind = SectionKind::titles;
            } else if (numbered(added.name, "window") || numbered(added.name, "vcockpit")) {
                added.kind =
                    numbered(added.name, "window") ? SectionKind::window : SectionKind::texture;
                std::string lower = added.name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                added.read = windows.insert(lower).second;
            }
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!section || equals == std::string_view::npos) continue;
        const std::string_view key = trim(text.substr(0, equals));
        section->keys.push_back({.line = number,
                                 .key = std::string(key),
                                 .gauge = section->kind != SectionKind::titles &&
                                          section->kind != SectionKind::other &&
                                          numbered(key, "gauge")});
    }
    if (section) section->last = static_cast<int>(layout.lines.size());
    return layout;
}

// ---------------------------------------------------------------------------
// A line's parts, as the reader splits them

// A field with the blanks around it.
struct Piece {
    std::string lead, text, trail;
    std::string whole() const { return lead + text + trail; }
};

Piece piece(std::string_view raw) {
    std::size_t first = 0;
    while (first < raw.size() && is_blank(raw[first])) ++first;
    std::size_t last = raw.size();
    while (last > first && is_blank(raw[last - 1])) --last;
    return {std::string(raw.substr(0, first)), std::string(raw.substr(first, last - first)),
            std::string(raw.substr(last))};
}

// The text of an empty field is given: one blank before it where the field
// had blanks (none where the author wrote none), and one before a comment
// that follows it.
void fill(Piece& field, const std::string& value, bool before_comment) {
    if (field.text.empty() && !value.empty()) {
        const bool spaced = !field.lead.empty() || !field.trail.empty();
        field.lead = spaced ? " " : "";
        field.trail = spaced && before_comment ? " " : "";
    }
    field.text = value;
}

// KEY=MODULE!GAUGE, X, Y, W, H, PARAMETERS in its parts: text() gives the
// line back byte for byte.
struct GaugeText {
    std::string head;                 // up to the '=', with it
    std::vector<Piece> fields;        // MODULE!GAUGE, X, Y, W, H as far as given
    std::optional<Piece> parameters;  // after the fifth comma
    std::string comment{};            // the comment that ended the line, to its end

    static GaugeText of(std::string_view line) {
        GaugeText gauge;
        const std::size_t equals = line.find('=');
        gauge.head = std::string(line.substr(0, equals + 1));
        std::string_view rest = line.substr(equals + 1);
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            if (const std::size_t at = comment_at(field); at != std::string_view::npos) {
                gauge.fields.push_back(piece(field.substr(0, at)));
                gauge.comment = std::string(rest.substr(at));
                return gauge;
            }
            gauge.fields.push_back(piece(field));
            if (comma == std::string_view::npos) return gauge;
            rest.remove_prefix(comma + 1);
            if (gauge.fields.size() == 5) {
                gauge.parameters = piece(rest);
                return gauge;
            }
        }
    }

    std::string text() const {
        std::string line = head;
        for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i].whole();
        if (parameters) line += "," + parameters->whole();
        return line + comment;
    }

    // Field 1 is X, 4 is H; the fields the line lacks up to it are added
    // after its last one, which gives up the blanks that ended the line.
    void set(std::size_t index, const std::string& value) {
        if (index >= fields.size()) {
            fields.back().trail.clear();
            while (fields.size() <= index) fields.push_back({" ", "", ""});
        }
        fill(fields[index], value, !comment.empty() && index + 1 == fields.size());
    }

    // Sets the parameter text; returns the comment that ended the line when
    // it cannot stay there.
    std::string set_parameters(const std::string& value) {
        if (value.empty()) {
            if (parameters) {
                parameters.reset();
                fields.back().trail.clear();
                if (fields.back().text.empty()) fields.back().lead.clear();
            }
            return {};
        }
        if (parameters) {
            if (parameters->text.empty() && parameters->lead.empty()) parameters->lead = " ";
            parameters->text = value;
            return {};
        }
        fields.back().trail.clear();
        while (fields.size() < 5) fields.push_back({" ", "", ""});
        parameters = Piece{" ", value, ""};
        return std::exchange(comment, {});
    }
};

// KEY=VALUE with VALUE set, the blanks around it and a comment after it kept.
std::string with_value(std::string_view line, const std::string& value) {
    const std::size_t equals = line.find('=');
    const std::string_view rest = line.substr(equals + 1);
    const std::size_t at = comment_at(rest);
    const std::string comment(at == std::string_view::npos ? "" : rest.substr(at));
    Piece old = piece(rest.substr(0, at));
    if (old.text.empty()) {
        const bool spaced = !old.lead.empty() || !old.trail.empty();
        old.lead.clear();
        old.trail = spaced && !comment.empty() ? " " : "";
    }
    old.text = value;
    return std::string(line.substr(0, equals + 1)) + old.whole() + comment;
}

// ---------------------------------------------------------------------------
// The edits

struct Catalogue {
    const std::function<bool(std::string_view)>& known;
    std::span<const std::string> names;
};

class Editor {
public:
    Editor(std::string bytes, const std::string& file, const Catalogue& catalogue)
        : bytes_(std::move(bytes)), file_(file), catalogue_(catalogue), layout_(lay_out(bytes_)) {}

    std::string take() { return std::move(bytes_); }

    void apply(const PanelEdit& edit, std::vector<std::string>& added) {
        switch (edit.kind) {
        case PanelEdit::Kind::move:
            return move(edit);
        case PanelEdit::Kind::resize:
            return resize(edit);
        case PanelEdit::Kind::add:
            return add(edit, added);
        case PanelEdit::Kind::remove:
            return remove(edit);
        case PanelEdit::Kind::parameters:
            return parameters(edit);
        case PanelEdit::Kind::window:
            return window(edit);
        }
    }

private:
    [[noreturn]] void refuse(int line, const std::string& message) const {
        throw PanelEditError(file_, line, message);
    }

    std::string_view text(int line) const {
        const Line& at = layout_.lines.at(static_cast<std::size_t>(line - 1));
        return std::string_view(bytes_).substr(at.start, at.end - at.start);
    }

    // The reader's errors on a line of the document as it is now.
    std::vector<std::string> errors_at(int line) {
        if (!reading_) {
            std::istringstream stream(bytes_);
            reading_ = parse_panel(stream, file_);
        }
        std::vector<std::string> found;
        for (const PanelDiagnostic& diagnostic : reading_->diagnostics)
            if (diagnostic.line == line) found.push_back(diagnostic.message);
        return found;
    }

    // The document becomes `bytes`, in which `line` (0: a new line) is now
    // `now` (0: none to check); refused when the reader reports an error there that it did
    // not report on the line before.
    void change(std::string bytes, int line, int now) {
        const std::vector<std::string> before = line ? errors_at(line) : std::vector<std::string>{};
        bytes_ = std::move(bytes);
        layout_ = lay_out(bytes_);
        reading_.reset();
        if (now == 0) return;
        for (const std::string& error : errors_at(now))
            if (std::find(before.begin(), before.end(), error) == before.end()) refuse(now, error);
    }

    std::string replaced(int line, std::string_view text) const {
        const Line& at = layout_.lines.at(static_cast<std::size_t>(line - 1));
        std::string bytes = bytes_;
        bytes.replace(at.start, at.end - at.start, text);
        return bytes;
    }

    // A new line after `line`: the file's last line, when it has no ending,
    // takes one and the new line goes without.
    std::string inserted_after(const std::string& bytes, int line, std::string_view text) const {
        const Line& at = layout_.lines.at(static_cast<std::size_t>(line - 1));
        std::string edited = bytes;
        const std::string ending = lines_ending(bytes_);
        if (at.next == at.end)
            edited.insert(at.end, ending + std::string(text));
        else
            edited.insert(at.next, std::string(text) + ending);
        return edited;
    }

    // Without `line` and its ending; the file's last line, when it has none,
    // takes the ending of the line before it along.
    void remove_line(int line) {
        const Line& at = layout_.lines.at(static_cast<std::size_t>(line - 1));
        std::string bytes = bytes_;
        if (at.next == at.end && line > 1) {
            const Line& before = layout_.lines.at(static_cast<std::size_t>(line - 2));
            bytes.erase(before.end, at.end - before.end);
        } else {
            bytes.erase(at.start, at.next - at.start);
        }
        change(std::move(bytes), 0, 0);
    }

    // `text` (UTF-8) in the file's encoding, refused as `what` when the
    // file cannot hold it.
    std::string file_text(std::string_view text, const std::string& what, int line) const {
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n' || byte == '\r')
                refuse(line, what + " " + host::quoted(text) +
                                 " has a line break: a panel line is one line");
            if (byte == 0) refuse(line, what + " " + host::quoted(text) + " has a NUL byte");
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
                refuse(line, what + " " + host::quoted(text) + " has a control character");
        }
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = utf8_length(text, i);
            if (length == 0) refuse(line, what + " " + host::quoted(text) + " is not UTF-8");
            i += length;
        }
        if (bytes_.starts_with(byte_order_mark)) return std::string(text);
        std::string bytes = utf8_to_windows1252(text);
        if (windows1252_to_utf8(bytes) == text) return bytes;
        for (std::size_t i = 0; i < text.size();) {
            const std::string_view character = text.substr(i, utf8_length(text, i));
            if (windows1252_to_utf8(utf8_to_windows1252(character)) != character)
                refuse(line, what + " " + host::quoted(text) + " has " + host::quoted(character) +
                                 ", which Windows-1252, the panel file's encoding, has not");
            i += character.size();
        }
        return bytes;
    }

    // A window's or a texture's section by name, as the reader reads it.
    const Section& window_section(std::string_view name) const {
        name = trim(name);
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = trim(name.substr(1, name.size() - 2));
        std::vector<std::string_view> known;
        for (const Section& section : layout_.sections) {
            if (!section.read) continue;
            if (same_text(section.name, name)) {
                if (section.kind == SectionKind::window || section.kind == SectionKind::texture)
                    return section;
                refuse(section.header, "[" + shown_text(section.name) +
                                           "] is not a window's section ([WindowNN] or "
                                           "[VcockpitNN])");
            }
            if (section.kind == SectionKind::window || section.kind == SectionKind::texture)
                known.push_back(section.name);
        }
        refuse(0,
               "the panel has no section [" + shown_text(name) + "]" + did_you_mean(name, known));
    }

    struct Gauge {
        const Section* section;
        const KeyLine* key;
    };

    Gauge find_gauge(std::string_view name) const {
        const std::size_t slash = name.find('/');
        if (slash == std::string_view::npos)
            refuse(0, host::quoted(name) + " is not a gauge's SECTION/KEY, as Window00/gauge01");
        const std::string_view section_name = trim(name.substr(0, slash));
        const std::string_view key_name = trim(name.substr(slash + 1));
        std::vector<std::string> names;
        const Section* found = nullptr;
        for (const Section& section : layout_.sections) {
            if (!section.read || section.kind == SectionKind::titles ||
                section.kind == SectionKind::other)
                continue;
            const bool this_one = same_text(section.name, section_name);
            if (this_one) found = &section;
            for (const KeyLine& key : section.keys) {
                if (!key.gauge) continue;
                if (this_one && same_text(key.key, key_name)) return {&section, &key};
                names.push_back(section.name + "/" + key.key);
            }
        }
        const std::vector<std::string_view> known(names.begin(), names.end());
        refuse(found ? found->header : 0,
               "the panel has no gauge " + host::quoted(name) + did_you_mean(name, known));
    }

    // The gauge's line in its parts; refused when the reader cannot read it.
    GaugeText gauge_text(const Gauge& gauge, std::string_view name) {
        const std::vector<std::string> errors = errors_at(gauge.key->line);
        if (!errors.empty())
            refuse(gauge.key->line, "the line of " + host::quoted(name) + " cannot be read (" +
                                        errors.front() + "): remove it, or mend it by hand");
        return GaugeText::of(text(gauge.key->line));
    }

    void check_position(int x, int y, int line) const {
        for (const auto& [name, value] : {std::pair{"X", x}, std::pair{"Y", y}})
            if (value < 0 || value > max_panel_pixels)
                refuse(line, std::string(name) + " " + std::to_string(value) +
                                 " is not a position in the window (0 to " +
                                 std::to_string(max_panel_pixels) + ")");
    }

    void check_size(int width, int height, int line) const {
        for (const auto& [name, value] : {std::pair{"width", width}, std::pair{"height", height}})
            if (value < 1 || value > max_gauge_pixels)
                refuse(line, std::string(name) + " " + std::to_string(value) +
                                 " is not a gauge's size (1 to " +
                                 std::to_string(max_gauge_pixels) + " pixels)");
    }

    void move(const PanelEdit& edit) {
        const Gauge gauge = find_gauge(edit.gauge);
        const int line = gauge.key->line;
        check_position(edit.x, edit.y, line);
        GaugeText parts = gauge_text(gauge, edit.gauge);
        parts.set(1, std::to_string(edit.x));
        parts.set(2, std::to_string(edit.y));
        change(replaced(line, parts.text()), line, line);
    }

    void resize(const PanelEdit& edit) {
        const Gauge gauge = find_gauge(edit.gauge);
        const int line = gauge.key->line;
        if (!edit.width || !edit.height) refuse(line, "a resize takes both W and H");
        check_size(*edit.width, *edit.height, line);
        GaugeText parts = gauge_text(gauge, edit.gauge);
        parts.set(3, std::to_string(*edit.width));
        parts.set(4, std::to_string(*edit.height));
        change(replaced(line, parts.text()), line, line);
    }

    void parameters(const PanelEdit& edit) {
        const Gauge gauge = find_gauge(edit.gauge);
        const int line = gauge.key->line;
        const std::string value = file_text(without_blanks(edit.text), "the parameter text", line);
        GaugeText parts = gauge_text(gauge, edit.gauge);
        const std::string comment = parts.set_parameters(value);
        std::string bytes = replaced(line, parts.text());
        if (comment.empty()) return change(std::move(bytes), line, line);
        // The comment goes above the line, as indented as it is.
        const std::string_view whole = text(line);
        const std::string indent(whole.substr(0, whole.find_first_not_of(" \t")));
        bytes.insert(layout_.lines.at(static_cast<std::size_t>(line - 1)).start,
                     indent + comment + lines_ending(bytes_));
        change(std::move(bytes), line, line + 1);
    }

    void remove(const PanelEdit& edit) { remove_line(find_gauge(edit.gauge).key->line); }

    void add(const PanelEdit& edit, std::vector<std::string>& added) {
        const Section& section = window_section(edit.section);
        const int header = section.header;
        const std::string name = file_text(without_blanks(edit.name), "the gauge's name", header);
        if (name.empty() || name.find_first_of(",!;/=[] \t") != std::string::npos)
            refuse(header, host::quoted(name) + " is not a gauge's name");
        if (!catalogue_.names.empty()) {
            if (std::find(catalogue_.names.begin(), catalogue_.names.end(), name) ==
                catalogue_.names.end()) {
                const std::vector<std::string_view> known(catalogue_.names.begin(),
                                                          catalogue_.names.end());
                refuse(header, "the module has no gauge named " + host::quoted(name) +
                                   did_you_mean(name, known));
            }
        } else if (catalogue_.known && !catalogue_.known(name)) {
            refuse(header, "the module has no gauge named " + host::quoted(name));
        }
        check_position(edit.x, edit.y, header);
        if (edit.width.has_value() != edit.height.has_value())
            refuse(header, "an added gauge takes both W and H, or neither");
        if (edit.width) check_size(*edit.width, *edit.height, header);
        const std::string parameters =
            file_text(without_blanks(edit.text), "the parameter text", header);

        // After the section's highest gauge number, and its last gauge line.
        unsigned long long next = 0;
        int after = 0;
        for (const KeyLine& key : section.keys) {
            if (!key.gauge) continue;
            after = key.line;
            const std::string_view digits = std::string_view(key.key).substr(5);
            if (digits.size() > 15)
                refuse(key.line, "the gauge numbers of [" + shown_text(section.name) +
                                     "] run out: " + shown_text(key.key) + " is the last");
            next = std::max(next, std::stoull(std::string(digits)) + 1);
        }
        if (!after) {
            after = header;
            for (int line = section.last; line > header; --line) {
                const std::string_view written = trim(text(line));
                if (!written.empty() && !is_comment(written)) {
                    after = line;
                    break;
                }
            }
        }
        const std::string key = "gauge" + two_digits(next);
        std::string line = key + "=" + std::string(module_name) + "!" + std::string(name) + ", " +
                           std::to_string(edit.x) + ", " + std::to_string(edit.y);
        if (edit.width)
            line += ", " + std::to_string(*edit.width) + ", " + std::to_string(*edit.height);
        if (!parameters.empty()) line += (edit.width ? ", " : ", , , ") + parameters;
        const std::string section_name = section.name;
        change(inserted_after(bytes_, after, line), 0, after + 1);
        added.push_back(section_name + "/" + key);
    }

    void window(const PanelEdit& edit) {
        const Section& section = window_section(edit.section);
        const std::string_view key = without_blanks(edit.name);
        const bool texture = section.kind == SectionKind::texture;
        std::vector<std::string_view> known;
        if (texture)
            known.assign(std::begin(texture_keys), std::end(texture_keys));
        else
            known.assign(std::begin(window_keys), std::end(window_keys));
        std::string spelled;
        for (std::string_view name : known)
            if (same_text(name, key)) spelled = std::string(name);
        if (spelled.empty() && numbered(key, "file_"))
            spelled = "file_" + std::string(key.substr(5));
        if (spelled.empty()) {
            if (texture && same_text(key, "title"))
                refuse(section.header, "[" + shown_text(section.name) +
                                           "] is a virtual-cockpit texture, which has no title");
            refuse(section.header, host::quoted(key) + " is not a key of [" +
                                       shown_text(section.name) + "] that an edit sets" +
                                       did_you_mean(key, known));
        }
        const std::string_view value = without_blanks(edit.text);
        if (spelled == "title") return title(section, value);
        std::vector<int> lines;
        for (const KeyLine& line : section.keys)
            if (same_text(line.key, spelled)) lines.push_back(line.line);
        set_key(lines, spelled, spelled, value, section.header, key_place(section));
    }

    // After the key lines that follow the section's header, before its
    // first gauge line; the header when a gauge line or nothing comes first.
    static int key_place(const Section& section) {
        int after = section.header;
        for (const KeyLine& line : section.keys) {
            if (line.gauge) break;
            after = line.line;
        }
        return after;
    }

    // Sets the key's line (a background's first, any other key's last, as
    // the reader takes them), adds one after `place`, or with an empty value
    // removes them all; `what` names the value in a refusal. `key` is a copy:
    // the layout changes under it.
    void set_key(const std::vector<int>& lines, const std::string key, const std::string& what,
                 std::string_view value, int header, int place) {
        const int line = lines.empty()                   ? header
                         : starts_with_text(key, "file") ? lines.front()
                                                         : lines.back();
        if (comment_at(value) != std::string_view::npos)
            refuse(line, what + " " + host::quoted(value) +
                             " has a comment ('//' or ';') in it, where the reader ends it");
        const std::string written = file_text(value, what, line);
        if (written.empty()) {
            // From the last, each removal keeping the lines above in place.
            for (auto at = lines.rbegin(); at != lines.rend(); ++at) remove_line(*at);
            return;
        }
        if (lines.empty())
            return change(inserted_after(bytes_, place, key + "=" + written), 0, place + 1);
        change(replaced(line, with_value(text(line), written)), line, line);
    }

    void title(const Section& window, std::string_view value) {
        const Section* titles = nullptr;
        std::vector<int> lines;
        for (const Section& section : layout_.sections) {
            if (!section.read || section.kind != SectionKind::titles) continue;
            if (!titles) titles = &section;
            for (const KeyLine& line : section.keys)
                if (same_text(line.key, window.name)) lines.push_back(line.line);
        }
        if (!titles)
            refuse(0, "the panel has no [Window Titles] section to hold the title of [" +
                          shown_text(window.name) +
                          "]: add one listing every window, or the simulator creates none of "
                          "those it leaves out");
        // After the last title of a lower window number.
        const auto number = [](std::string_view name) {
            const std::string_view digits = name.substr(6, 15);
            return std::stoull(std::string(digits));
        };
        int place = titles->header;
        for (const KeyLine& line : titles->keys)
            if (numbered(line.key, "window") && number(line.key) < number(window.name))
                place = line.line;
        set_key(lines, window.name, "the title of [" + shown_text(window.name) + "]", value,
                titles->header, place);
    }

    std::string bytes_;
    const std::string& file_;
    Catalogue catalogue_;
    Layout layout_;
    std::optional<PanelConfig> reading_{};
};

PanelDocument edited(const PanelDocument& document, std::span<const PanelEdit> edits,
                     const Catalogue& catalogue, std::vector<std::string>* added) {
    Editor editor(document.bytes(), document.file(), catalogue);
    std::vector<std::string> names;
    for (const PanelEdit& edit : edits) editor.apply(edit, names);
    if (added) *added = std::move(names);
    return PanelDocument(editor.take(), document.file());
}

// ---------------------------------------------------------------------------
// The words of `kestrel-host edit`

[[noreturn]] void wrong_word(const std::string& message) {
    throw PanelEditError("edit", 0, message);
}

// "10,20" (`count` numbers) or, when `or_count`, that many; empty when the
// word is not.
std::vector<int> numbers(std::string_view word, std::size_t count, std::size_t or_count = 0) {
    std::vector<int> found;
    while (true) {
        const std::size_t comma = word.find(',');
        const std::string_view part = without_blanks(word.substr(0, comma));
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return {};
        found.push_back(value);
        if (comma == std::string_view::npos) break;
        word.remove_prefix(comma + 1);
    }
    if (found.size() != count && (or_count == 0 || found.size() != or_count)) return {};
    return found;
}

std::string_view action_usage(std::string_view action) {
    if (action == "move") return "move GAUGE X,Y";
    if (action == "resize") return "resize GAUGE W,H";
    if (action == "add") return "add SECTION NAME X,Y[,W,H] [PARAMETERS]";
    if (action == "remove") return "remove GAUGE";
    if (action == "parameters") return "parameters GAUGE TEXT";
    return "window SECTION KEY VALUE";
}

}  // namespace

PanelEditError::PanelEditError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message),
      file_(std::move(file)),
      line_(line),
      message_(message) {}

std::vector<PanelEdit> read_edits(std::span<const std::string> words) {
    std::vector<PanelEdit> edits;
    const auto is_action = [](std::string_view word) {
        return std::find(std::begin(action_names), std::end(action_names), word) !=
               std::end(action_names);
    };
    for (std::size_t i = 0; i < words.size();) {
        const std::string& action = words[i++];
        if (!is_action(action))
            wrong_word("unknown action " + host::quoted(action) +
                       did_you_mean(action, action_names));
        const auto take = [&](std::string_view what) -> const std::string& {
            if (i >= words.size())
                wrong_word("'" + action + "' needs " + std::string(what) + " (" +
                           std::string(action_usage(action)) + ")");
            return words[i++];
        };
        PanelEdit edit;
        if (action == "move" || action == "resize") {
            const bool move = action == "move";
            edit.kind = move ? PanelEdit::Kind::move : PanelEdit::Kind::resize;
            edit.gauge = take("a gauge");
            const std::string& word = take(move ? "X,Y" : "W,H");
            const std::vector<int> pair = numbers(word, 2);
            if (pair.empty())
                wrong_word(host::quoted(word) + " is not " + (move ? "X,Y" : "W,H") +
                           " (two whole numbers, as " + (move ? "10,20" : "150,150") + ")");
            if (move) {
                edit.x = pair[0];
                edit.y = pair[1];
            } else {
                edit.width = pair[0];
                edit.height = pair[1];
            }
        } else if (action == "add") {
            edit.kind = PanelEdit::Kind::add;
            edit.section = take("a section");
            edit.name = take("a gauge's name");
            const std::string& word = take("X,Y");
            const std::vector<int> place = numbers(word, 2, 4);
            if (place.empty())
                wrong_word(host::quoted(word) +
                           " is not X,Y or X,Y,W,H (whole numbers, as 10,20 or 10,20,150,150)");
            edit.x = place[0];
            edit.y = place[1];
            if (place.size() == 4) {
                edit.width = place[2];
                edit.height = place[3];
            }
            if (i < words.size() && !is_action(words[i])) edit.text = words[i++];
        } else if (action == "remove") {
            edit.kind = PanelEdit::Kind::remove;
            edit.gauge = take("a gauge");
        } else if (action == "parameters") {
            edit.kind = PanelEdit::Kind::parameters;
            edit.gauge = take("a gauge");
            edit.text = take("a parameter text (\"\" removes it)");
        } else {
            edit.kind = PanelEdit::Kind::window;
            edit.section = take("a section");
            edit.name = take("a key");
            edit.text = take("a value (\"\" removes the key's line)");
        }
        edits.push_back(std::move(edit));
    }
    return edits;
}

PanelDocument::PanelDocument(std::string bytes, std::string file)
    : bytes_(std::move(bytes)), file_(std::move(file)) {}

PanelDocument PanelDocument::read(const std::filesystem::path& path) {
    return PanelDocument(read_text_file(path.string(), "panel"), path.string());
}

bool PanelDocument::utf8() const { return bytes_.starts_with(byte_order_mark); }

std::string_view PanelDocument::line_ending() const {
    return lines_ending(bytes_) == "\n" ? "\n" : "\r\n";
}

std::optional<std::string> PanelDocument::gauge_at_line(int line) const {
    const Layout layout = lay_out(bytes_);
    for (const Section& section : layout.sections) {
        if (!section.read || line <= section.header || line > section.last) continue;
        for (const KeyLine& key : section.keys)
            if (key.gauge && key.line == line) return section.name + "/" + key.key;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> PanelDocument::keys_of(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> keys;
    const Layout layout = lay_out(bytes_);
    for (const Section& found : layout.sections) {
        if (!found.read || !same_text(found.name, trim(section))) continue;
        for (const KeyLine& key : found.keys) {
            const Line& line = layout.lines[static_cast<std::size_t>(key.line - 1)];
            const std::string_view text =
                std::string_view(bytes_).substr(line.start, line.end - line.start);
            keys.emplace_back(key.key,
                              std::string(trim(without_comment(text.substr(text.find('=') + 1)))));
        }
        break;
    }
    return keys;
}

std::optional<int> PanelDocument::line_of(std::string_view gauge) const {
    const std::size_t slash = gauge.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const Layout layout = lay_out(bytes_);
    for (const Section& section : layout.sections) {
        if (!section.read || !same_text(section.name, trim(gauge.substr(0, slash)))) continue;
        for (const KeyLine& key : section.keys)
            if (key.gauge && same_text(key.key, trim(gauge.substr(slash + 1)))) return key.line;
    }
    return std::nullopt;
}

PanelDocument PanelDocument::applied(std::span<const PanelEdit> edits,
                                     const std::function<bool(std::string_view)>& known_gauge,
                                     std::vector<std::string>* added) const {
    return edited(*this, edits, {known_gauge, {}}, added);
}

PanelDocument PanelDocument::applied_with_catalogue(std::span<const PanelEdit> edits,
                                                    std::span<const std::string> catalogue,
                                                    std::vector<std::string>* added) const {
    static const std::function<bool(std::string_view)> every_name;
    return edited(*this, edits, {every_name, catalogue}, added);
}

std::vector<std::string> differing_lines(std::string_view was, std::string_view now,
                                         std::size_t limit) {
    const auto lines = [](std::string_view text) {
        std::vector<std::string_view> all;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
            all.push_back(text.substr(at, next - at));
            at = next;
        }
        return all;
    };
    const std::vector<std::string_view> before = lines(was), after = lines(now);
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        if (differing.size() >= limit) break;
        if (i < before.size() && i < after.size() && before[i] == after[i]) continue;
        const std::string number = std::to_string(i + 1) + ": ";
        if (i >= after.size()) {
            differing.push_back(number + "(gone)");
            continue;
        }
        std::string_view line = after[i];
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (i == 0 && line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());
        differing.push_back(number + shown_text(line));
    }
    return differing;
}

void save_panel_file(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    const auto fail = [&](const std::string& reason) {
        throw HostError(path.string() + ": cannot save the panel file (" + reason + ")");
    };
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        target = fs::canonical(path, error);
        if (error) fail(error.message());
    }
    const fs::file_status status = fs::status(target, error);
    const bool exists = !error && fs::exists(status);
    if (exists && !fs::is_regular_file(status)) fail("it is not a regular file");
    const unsigned mode =
        exists ? static_cast<unsigned>(status.permissions() & fs::perms::all) : 0666u;

    static std::atomic<unsigned> made{0};
#if defined(_WIN32)
    const int process = ::_getpid();
#else
    const int process = static_cast<int>(::getpid());
#endif
    fs::path temporary;
    int file = -1;
    for (int attempt = 0; file < 0; ++attempt) {
        temporary = target.parent_path() / ("." + target.filename().string() + ".edit-" +
                                            std::to_string(process) + "-" + std::to_string(made++));
#if defined(_WIN32)
        file =
            ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
#else
        file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(mode));
#endif
        if (file < 0 && (errno != EEXIST || attempt == 100)) fail(std::strerror(errno));
    }
    const auto give_up = [&](int number) {
        if (file >= 0) {
#if defined(_WIN32)
            ::_close(file);
#else
            ::close(file);
#endif
        }
        fs::remove(temporary, error);
        fail(std::strerror(number));
    };
    for (std::string_view rest = bytes; !rest.empty();) {
#if defined(_WIN32)
        const unsigned chunk = rest.size() > (1u << 30) ? 1u << 30 : unsigned(rest.size());
        const int written = ::_write(file, rest.data(), chunk);
#else
        const ssize_t written = ::write(file, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
#endif
        if (written <= 0) give_up(written < 0 ? errno : EIO);
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
#if defined(_WIN32)
    if (::_commit(file) != 0) give_up(errno);
    const int closed = ::_close(file);
    file = -1;
    if (closed != 0) give_up(errno);
    if (exists && ::_wchmod(temporary.c_str(), static_cast<int>(mode & 0600)) != 0) give_up(errno);
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        fail(error.message());
    }
#else
    // The umask has no say: the file keeps its permissions.
    if (exists && ::fchmod(file, static_cast<mode_t>(mode)) != 0) give_up(errno);
    if (::fsync(file) != 0) give_up(errno);
    const int closed = ::close(file);
    file = -1;
    if (closed != 0) give_up(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) give_up(errno);
    // The rename itself to the disk, as far as the folder can be synced.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
#endif
}

}  // namespace kestrel::host
