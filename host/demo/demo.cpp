#include "host/demo/demo.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/host_error.h"
#include "host/module_file.h"
#include "host/panel_config.h"
#include "host/panel_host.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/panel_drawing.h"
#include "host/render/png_file.h"

namespace kestrel::host::demo {
namespace {

constexpr int updates_per_second = 18;
constexpr double feet_per_metre = 3.28084;

// Host variables the flight sets where the simulated aircraft has no model of
// its own: the radio height, the decision height and the vertical speed.
constexpr std::int32_t radio_height = 614;     // metres
constexpr std::int32_t decision_height = 615;  // metres
constexpr std::int32_t vertical_speed = 65;    // 1/256 m/s
constexpr std::int32_t indicated_airspeed = 61;  // knots

// The pilot of the demonstration: clicks areas of the placed gauges, lets
// time pass and takes pictures.
class Pilot {
public:
    Pilot(Host& host, PanelLayout& panel, const std::filesystem::path& folder, std::ostream& out)
        : host_(host), panel_(panel), folder_(folder), out_(out),
          bitmaps_(host.module().resource_handle(), host.module().path()) {}

    // A click at the middle of the gauge's click area `index` (in list order).
    void press(const std::string& gauge, std::size_t index, int times = 1,
               std::uint32_t button = ClickFlag::left) {
        const AreaTree& areas = host_.instance(gauge).areas;
        if (index >= areas.children.size())
            throw HostError("demo: " + gauge + " has no click area " + std::to_string(index));
        const Box& box = areas.children[index].box;
        for (int i = 0; i < times; ++i) {
            host_.click(gauge, box.x + box.width / 2, box.y + box.height / 2, button);
            panel_.window_events.apply(host_);
            fly(2);
        }
    }

    void fly(int updates) {
        for (int i = 0; i < updates; ++i) {
            host_.update();
            panel_.window_events.apply(host_);
        }
    }

    // Sets `token` in equal steps, one a cycle, to `to` over `updates` cycles.
    void ramp(std::int32_t token, double to, int updates) {
        const double from = host_.variables().get(token);
        for (int i = 1; i <= updates; ++i) {
            host_.variables().set(token, from + (to - from) * i / updates);
            fly(1);
        }
    }

    void picture(const std::string& file, const std::string& caption) {
        render::FontLibrary& fonts = font_library();
        render::Image image = render::draw_panel(host_, panel_, bitmaps_, fonts);
        std::filesystem::path path = folder_ / file;
        render::write_png(image, path.string());
        pictures_.push_back(path.string());
        out_ << "      picture: " << path.string() << "  (" << caption << ")\n";
    }

    void scene(int number, int of, const std::string& what) {
        out_ << "[" << number << "/" << of << "] " << what << "\n" << std::flush;
    }

    Host& host() { return host_; }
    const std::vector<std::string>& pictures() const { return pictures_; }

private:
    render::FontLibrary& font_library() {
        static render::FontLibrary fonts;
        return fonts;
    }

    Host& host_;
    PanelLayout& panel_;
    std::filesystem::path folder_;
    std::ostream& out_;
    render::ModuleBitmaps bitmaps_;
    std::vector<std::string> pictures_;
};

void write_event_log(const Host& host, const std::filesystem::path& path) {
    std::ofstream log(path);
    if (!log) throw HostError(path.string() + ": cannot be written");
    log << "# Every event the gauges sent, in order: id value\n";
    for (const SentEvent& event : host.events())
        log << "0x" << std::hex << std::uppercase << event.id << std::dec << ' ' << event.value
            << '\n';
    if (!log) throw HostError(path.string() + ": cannot be written");
}

}  // namespace

int run_demo(const DemoRequest& request, std::ostream& out) {
    const std::filesystem::path folder(request.out);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw HostError(request.out + ": cannot make the output folder (" + error.message() + ")");

    Host host(request.module.empty() ? default_module_path() : request.module);
    host.capture_audio(updates_per_second);
    std::istringstream panel_text(cockpit_panel);
    PanelLayout panel = load_panel(parse_panel(panel_text, "built-in cockpit panel"), host);
    for (const PanelDiagnostic& diagnostic : panel.diagnostics)
        throw HostError("demo: " + diagnostic.text());
    aircraft::Aircraft plane;
    plane.attach(host);
    Pilot pilot(host, panel, folder, out);
    constexpr int scenes = 6;

    pilot.scene(1, scenes, "Cold and dark: the cockpit as the pilot finds it");
    host.variables().set(decision_height, 200 / feet_per_metre);
    host.variables().set(radio_height, 0);
    pilot.fly(updates_per_second);
    pilot.picture("01_cold_and_dark.png", "battery off, engine stopped");

    pilot.scene(2, scenes, "Engine start: master switch, magnetos, primer, starter");
    pilot.press("Master_Switch", 3);          // lift the cover
    pilot.press("Master_Switch", 2);          // battery and generator on
    pilot.press("Avionics_Switch", 0);
    pilot.press("Radio_Alti_Switch", 0);      // the radio altimeter and its call-outs
    pilot.press("Fuel_Primer", 0, 3);
    pilot.press("Magnetos_Switch", 0, 3);     // round to BOTH
    pilot.press("Starter_Knob", 0);
    pilot.fly(4 * updates_per_second);
    pilot.picture("02_engine_running.png", "engine running, systems alive");

    pilot.scene(3, scenes, "Radio tuning by clicks: COM1, NAV1, ADF and the transponder");
    pilot.press("Radio_COM1", 0, 3);          // whole MHz up
    pilot.press("Radio_COM1", 2, 5);          // fraction up
    pilot.press("Radio_NAV1", 0, 2);
    pilot.press("Radio_NAV1", 2, 4);
    pilot.press("Radio_ADF", 0, 2);
    pilot.press("Radio_IFF_XPDR", 0, 1);
    pilot.fly(updates_per_second);
    pilot.picture("03_radios_tuned.png", "frequencies set on the drums");

    pilot.scene(4, scenes, "The clock set");
    pilot.press("Clock", 0, 1);
    pilot.press("Clock", 1, 10);
    pilot.fly(updates_per_second);

    pilot.scene(5, scenes, "Descent: gear and flaps down, through the call-out heights");
    host.variables().set(indicated_airspeed, 110);
    host.variables().set(radio_height, 2600 / feet_per_metre);
    host.variables().set(vertical_speed, -6.0 * 256);
    pilot.fly(updates_per_second);
    pilot.press("Gear_Lever", 0);
    pilot.ramp(radio_height, 1100 / feet_per_metre, 15 * updates_per_second);
    pilot.picture("04_approach.png", "gear down, 1100 ft above the ground");
    pilot.ramp(radio_height, 150 / feet_per_metre, 25 * updates_per_second);
    pilot.picture("05_short_final.png", "below the decision height");
    pilot.ramp(radio_height, 0, 8 * updates_per_second);
    host.variables().set(vertical_speed, 0);
    pilot.fly(2 * updates_per_second);

    pilot.scene(6, scenes, "On the ground: pictures by night, the audio and the event log");
    pilot.picture("06_on_the_ground.png", "after landing");
    const std::filesystem::path audio = folder / "cockpit_audio.wav";
    host.audio()->write_wave(audio.string());
    const std::filesystem::path log = folder / "events.txt";
    write_event_log(host, log);
    plane.detach();
    out << "      audio:   " << audio.string() << " (" << std::fixed << std::setprecision(1)
        << host.audio()->frames() / double(AudioCapture::sample_rate) << " s)\n"
        << "      events:  " << log.string() << " (" << host.events().size() << " events)\n"
        << "Done: " << pilot.pictures().size() << " pictures in " << folder.string() << "\n";
    return 0;
}

}  // namespace kestrel::host::demo
