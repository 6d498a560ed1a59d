#include "host/demo/demo.h"

#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <vector>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "host/core/output_file.h"
#include "host/demo/demo_report.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_render.h"

namespace kestrel::host::demo {

int run_demo(const DemoRequest& request, std::ostream& out, std::ostream& errors) {
    const std::filesystem::path folder(request.out);
    make_output_folder(folder);

    Host host(request.module.empty() ? default_module_path() : request.module);
    host.capture_audio();

    std::vector<Scene> scenes(1);
    ScenarioServices services{.output = &out,
                              .render = render_service(&errors, folder.string()),
                              .output_folder = folder.string()};
    services.built_in_files[cockpit_panel_name] = cockpit_panel;
    services.on_scene = [&](const SceneTitle& scene) {
        scenes.push_back({.title = scene.title, .shots = {}});
    };
    services.on_shot = [&](const RenderShot& shot) {
        RenderShot filed = shot;
        filed.file = std::filesystem::path(shot.file).lexically_relative(folder).string();
        out << "      picture: " << shot.file << "  (" << shot.caption
            << (shot.night ? ", by night" : "") << ")\n";
        scenes.back().shots.push_back(std::move(filed));
    };

    std::istringstream script(demo_scenario);
    if (!run_scenario(script, demo_scenario_name, host, errors, services)) {
        out.flush();
        errors << "The demonstration stopped: a caption above does not hold.\n";
        return 1;
    }

    const std::string audio = "cockpit_audio.wav";
    const double seconds = host.audio()->frames() / double(AudioCapture::sample_rate);
    host.audio()->write_wave((folder / audio).string(), &errors);
    write_output_file(folder / "events.txt", event_log(host.events()), &errors);
    write_output_file(folder / "index.html", index_page(scenes, host.events(), audio, seconds),
                      &errors);
    std::size_t pictures = 0;
    for (const Scene& scene : scenes) pictures += scene.shots.size();
    out << "      audio:   " << (folder / audio).string() << " (" << std::fixed
        << std::setprecision(1) << seconds << " s)\n"
        << "      events:  " << (folder / "events.txt").string() << " (" << host.events().size()
        << " events, each with its name)\n"
        << "Done: every caption held; " << pictures << " pictures in " << folder.string()
        << ", shown with the audio and the events in " << (folder / "index.html").string() << "\n";
    return 0;
}

}  // namespace kestrel::host::demo
