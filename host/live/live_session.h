// The live panel's session: one Host with a panel file placed on it, flown
// at the host's rate (18 update cycles a second) by whoever calls cycle(),
// with what the page needs going out as messages and what the page does
// coming in as messages. It knows nothing of the network (server.h carries
// its messages), so tests feed it messages and read what it sends.
//
// Coming in, one JSON object a message, at most max_message_bytes, with a
// "type" (x and y are pixels of the panel canvas unless "gauge" names an
// instance, then pixels of that gauge's background):
//   press {x, y, button: "left"|"right", gauge?}  a button goes down there: a click
//         of the area under it; an area that repeats while held is held until
//         release, one that follows drags follows the moves until release
//   move {x, y}          the pointer moved with the button down
//   release              the button came up
//   hover {x, y} | leave the pointer is over the panel there, or has left it
//   set {token, value}   a host variable (token by number, from 1, or by its
//                        number or vocabulary name in a string, or "NAME:INDEX"),
//                        value a finite number; or, instead of value, shown: the
//                        text typed in the token's cockpit unit (host/core/
//                        cockpit_units.h: "121.5" for COM1), or host: the text
//                        typed in the host's unit, a plain decimal number; an
//                        entry those refuse is answered with why. The pages
//                        together may make at most max_page_values tokens and
//                        named values that neither the vocabulary nor a placed
//                        gauge knows; past that such a set is refused, and every
//                        value set before stays set
//   fail {key, on}       a failure key (by number, or by number or vocabulary name
//                        in a string) on or off
//   window {window, shown}  the page's window list: window N of the layout's
//                        windows (from 0) shown or not, true or false. A view
//                        of the panel, as render's --window is, not a cockpit
//                        action: the host's window visibility stays as the
//                        gauges made it, and a recording holds none of it. The
//                        choice lasts until the gauges open or close that
//                        window (a toggle icon), or the panel file reloads.
//                        Refused when it would leave no window shown
// Each message that acts on the cockpit becomes one action (host/scenario/
// actions.h), applied to the host and, while recording, recorded.
//   night {on} | areas {on} | simulate {on} | audio {on}
//   pause | resume | step
//   inspect {gauge}      a placed gauge's instance, answered for that page alone
//                        with a "gauge" message: its name, its gauge, its panel
//                        line ("FILE:LINE"), its canvas rectangle, the tokens and
//                        named values it has read and the latest events it sent
//   record {on}          starts recording; off answers with the scenario recorded.
//                        On loads the module afresh and places the panel, on the
//                        cycle's thread (the module's code runs on one thread; it
//                        takes a few milliseconds, less than a cycle), and tells
//                        every page so with a notice
// Anything else, or a message that names an unknown gauge, a point outside
// the panel or a value that is not a number, is answered with an error
// message and changes nothing.
//
// Going out (Outgoing): JSON texts (layout, pictures' places, variables,
// values, failures, events, hover, state, error, notice, recording, reloaded:
// a panel file that is gone is a notice, as is a recording's fresh start;
// variables lists each token with its vocabulary unit, its cockpit unit and how
// to read a host value in it, its shown text, and a slider's ends in the
// cockpit unit; values stay in host units), and
// binary frames: 'P' and 'D' pictures (a PNG of a rectangle of the panel
// canvas) and 'A' audio (16-bit stereo PCM at AudioCapture::sample_rate).
//   'P' frame: byte 'P', then x, y, width, height as 32-bit little-endian
//              integers, then the PNG file's bytes: the rectangle's pixels.
//   'D' frame: the same with byte 'D': drawn over the page's pixels, its
//              see-through pixels are the ones that did not change and every
//              other one is opaque.
//   'A' frame: byte 'A', then the samples, left and right interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/core/host.h"
#include "host/panel/panel_placing.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/panel_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/scenario/actions.h"

namespace kestrel::host::live {

inline constexpr std::size_t max_message_bytes = 16 * 1024;
inline constexpr int cycles_per_second = 18;
inline constexpr std::size_t max_page_values = 4096;

struct SessionOptions {
    std::string module;  // the module file
    std::string panel;   // the panel file
    bool simulate = false;
    bool audio = true;  // mix the cockpit audio (tests of pictures may go without)
    // The screen the panel is laid out on, as render's --screen, --window and
    // --all-windows say it (render/panel_drawing.h). A window it names that
    // the panel lacks is a HostError.
    PanelScreen screen{};
    // The page may edit the panel file (serve --edit): live_editing.cpp.
    bool edit = false;
};

struct Outgoing {
    enum class Kind { text, picture, audio } kind = Kind::text;
    std::string data;
    // A picture of one gauge's rectangle carries the gauge's index in the
    // layout, so that a newer one replaces it while queued; whole_canvas the
    // whole canvas, canvas_part a part of the canvas drawn again whole (a
    // reload, a window shown), cut to the pixels that changed.
    static constexpr int whole_canvas = -1;
    static constexpr int canvas_part = -2;
    int gauge = whole_canvas;
    // The page it is meant for; -1 every page.
    int page = -1;
};

// Who watches, for cycle(): the pages open (none: nothing is drawn), and the
// pages that need the whole canvas again (their server queue gave up on them).
struct Watching {
    std::size_t pages = 1;
    std::vector<int> behind{};
};

class LiveSession {
public:
    // Loads the module and places the panel. Throws HostError when the module
    // or the panel file cannot be read (a malformed line is a diagnostic).
    explicit LiveSession(const SessionOptions& options);
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Everything a page that has just connected needs: the layout, the whole
    // canvas, variables, failures, state.
    std::vector<Outgoing> welcome(int page);
    // One message from a page; what it answers is for that page alone, what
    // it changes for every page goes out with the next cycle().
    std::vector<Outgoing> handle(int page, std::string_view message);
    // The page left: its hover and any press it held end.
    void leave(int page);
    // One tick: an update cycle unless paused (or one when a step is due),
    // the panel file checked for changes, then what changed goes out. With
    // no page watching, the frame is neither drawn nor sent; the first cycle
    // watched again sends the whole canvas. A gauge's picture goes out only
    // when its pixels differ from those last sent, cut to the rectangle of
    // the pixels that differ; the sound only when not silent.
    std::vector<Outgoing> cycle(const Watching& watching = {});

    Host& host() { return *host_; }
    const PanelLayout& layout() const { return layout_; }
    bool paused() const { return paused_; }
    std::uint64_t cycles_run() const { return cycles_run_; }
    // The tokens the placed gauges have read so far.
    const std::set<std::int32_t>& tokens_read() const { return tokens_read_; }
    // The canvas of the last frame drawn (none before the first; valid until
    // the next cycle or a reload), and how many frames have been drawn.
    const render::Image* canvas() const { return canvas_; }
    std::uint64_t frames_drawn() const { return frames_drawn_; }
    // Checks the panel file now rather than at the next check.
    void check_panel_file();

private:
    struct Press;
    struct Recording;
    struct GaugeHit {
        std::string instance;
        std::size_t index = 0;
        Point local{};
    };
    std::optional<GaugeHit> gauge_at(double x, double y) const;
    Point local_point(std::size_t index, double x, double y) const;
    // The page's messages: a handler a type, each turning its message into
    // an action or a change of the session's own state (handlers()).
    struct Message;
    struct Handled;
    using Handler = Handled (LiveSession::*)(int page, const Message& message);
    static const std::map<std::string_view, Handler>& handlers();
    Handled refusal(int page, std::string_view why) const;
    Handled on_press(int page, const Message& message);
    Handled on_move(int page, const Message& message);
    Handled on_release(int page, const Message& message);
    Handled on_hover(int page, const Message& message);
    Handled on_leave(int page, const Message& message);
    Handled on_set(int page, const Message& message);
    Handled on_fail(int page, const Message& message);
    Handled on_switch(int page, const Message& message);
    Handled on_pause(int page, const Message& message);
    Handled on_step(int page, const Message& message);
    Handled on_record(int page, const Message& message);
    Handled on_window(int page, const Message& message);
    // The window list: the layout's screen as the options give it and the
    // pages chose; a choice ends when the host's visibility of its window
    // changes.
    PanelScreen chosen_screen(const std::map<std::size_t, bool>& choices) const;
    void note_window_changes();
    // The inspector: a gauge's place in the panel, what it reads and sends.
    Handled on_inspect(int page, const Message& message);
    // Editing the panel file (live_editing.cpp): the edited text is placed
    // as it changes, and written to the file only by a save.
    struct Editing;
    Handled on_edit(int page, const Message& message);
    Handled on_parameter_values(int page, const Message& message);
    Handled on_history(int page, const Message& message);  // undo, redo
    Handled on_save(int page, const Message& message);
    Handled on_discard(int page, const Message& message);
    Handled on_catalogue(int page, const Message& message);
    // Whether editing is off, and the refusal that says so.
    std::optional<Handled> editing_refused(int page) const;
    // Places the panel from the edited text and says what changed.
    void place_edited(std::vector<std::string> added = {});
    std::string edited_message(const std::vector<std::string>& added = {}) const;
    void add_editing_fields(nlohmann::json& layout) const;
    // The panel as the file has it (the editing state then reads it too),
    // and as the edits have it. Throw HostError as read_panel_file does.
    PanelConfig file_config();
    PanelConfig edited_config() const;
    std::string panel_line(std::string_view instance) const;
    void note_read(std::int32_t token);
    void note_read(std::string_view name);
    void note_gauge_events();
    // Applies an action to the host and records it while recording.
    Applied take(const Action& action);
    // Whether a page may set the variable: one known already, or a new one
    // within max_page_values (then counted).
    bool admit(const Variable& variable);
    void end_press(int page);
    void run_update();
    // A freshly loaded module with the panel placed; stop() undoes it.
    void start(bool simulate);
    void stop();
    void reload();
    void reload(const PanelConfig& config);
    void learn_panel();
    std::string layout_message() const;
    std::string state_message() const;
    std::string variables_message() const;
    std::string failures_message() const;
    std::string error(std::string_view text) const;
    void flush_waits();
    // The gauge's pixels that differ from those last sent, as pictures of
    // the rectangles about them, and copied into sent_; none when none does.
    // `gauge` is the index the pictures carry (Outgoing::gauge).
    std::vector<Outgoing> changed_pictures(const render::Image& canvas, render::CanvasRect rect,
                                           int gauge);

    SessionOptions options_;
    std::filesystem::path panel_path_;
    std::filesystem::file_time_type panel_time_{};
    std::unique_ptr<Host> host_;
    std::unique_ptr<aircraft::Aircraft> aircraft_;
    PanelLayout layout_;
    std::unique_ptr<render::ModuleBitmaps> bitmaps_;
    std::unique_ptr<render::FontLibrary> fonts_;
    std::unique_ptr<render::PanelRenderer> renderer_;
    render::PanelGeometry geometry_;
    bool geometry_known_ = false;
    bool whole_due_ = true;
    bool redrawn_ = false;  // the canvas drawn again whole: its changes go, not it
    bool layout_due_ = true;
    std::map<std::string, std::uint64_t> drawn_changes_;  // by instance, as last sent
    render::Image sent_;                                  // the canvas as every page has it
    std::set<int> whole_for_;                             // pages owed the whole canvas, alone
    bool watched_ = false;                                // the last cycle drew for a page
    const render::Image* canvas_ = nullptr;
    std::uint64_t frames_drawn_ = 0;

    bool paused_ = false;
    int steps_due_ = 0;
    bool night_ = false;
    bool areas_ = false;
    bool simulate_ = false;
    bool audio_wanted_ = false;
    std::size_t audio_sent_ = 0;  // frames of the capture sent
    std::uint64_t cycles_run_ = 0;
    std::uint64_t ticks_ = 0;
    bool state_due_ = true;

    std::set<std::int32_t> tokens_read_;
    std::set<std::string, std::less<>> values_read_;  // looked up by view: no copy a read
    bool variables_due_ = true;
    std::map<std::int32_t, double> values_sent_;
    std::map<std::string, double> named_sent_;
    std::map<std::int32_t, std::pair<double, double>> token_ranges_;  // from the needles' tables
    std::set<std::int32_t> failure_keys_;
    bool failures_due_ = true;
    std::uint64_t events_sent_ = 0;  // the number of the first event not yet sent
    std::vector<std::string> reload_notes_;
    std::vector<std::string> notices_;  // for every page, with the next cycle
    bool panel_missing_ = false;        // the panel file was gone at the last check
    // What pages made that neither the vocabulary nor a placed gauge knows.
    std::set<std::int32_t> page_tokens_;
    std::set<std::string, std::less<>> page_names_;  // lower case, without blanks around

    // What each gauge (by instance) has read, as the variables message keys
    // them (a token's number, a named value's name), and the latest events
    // it sent.
    static constexpr std::size_t events_per_gauge = 64;
    struct GaugeReads {
        std::set<std::int32_t> tokens;
        std::set<std::string, std::less<>> names;
    };
    std::map<std::string, GaugeReads, std::less<>> gauge_reads_;
    // The reads of the gauge read for last, found again without a lookup
    // while the same gauge goes on reading (every read of every cycle).
    const GaugeInstance* last_reader_ = nullptr;
    GaugeReads* last_reads_ = nullptr;
    GaugeReads* reads_of_calling_gauge();
    std::map<std::string, std::vector<SentEvent>, std::less<>> gauge_events_;
    std::uint64_t events_noted_ = 0;  // the number of the first event not yet noted

    struct Hover {
        std::string instance;
        Point local{};
        std::optional<std::string> shown;
        int cursor = -2;
    };
    std::map<std::size_t, bool> window_choices_;  // by window index: shown or not
    std::vector<bool> windows_visible_;           // the host's, at the last look

    std::map<int, Hover> hovers_;
    std::unique_ptr<Press> press_;
    std::unique_ptr<Recording> recording_;
    std::unique_ptr<Editing> editing_;
};

}  // namespace kestrel::host::live
