// kestrel-host, the reference host's command line: lists a module's gauges,
// runs scenario files against a module, each file on a freshly loaded one,
// renders a panel file into a PNG picture, and draws the contact sheet of
// every gauge.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_error.h"
#include "host/module_file.h"
#include "host/panel_host.h"
#if !defined(_WIN32)
#include "host/demo/demo.h"
#include "host/live/serve_command.h"
#include "host/render/render_command.h"
#include "host/scenario_render.h"
#include "host/sheet/contact_sheet.h"
#endif
#include "host/scenario.h"

namespace {

using kestrel::host::default_module_path;
using kestrel::host::Host;
using kestrel::host::HostError;

// The Windows build has neither the audio capture (it needs OpenAL Soft) nor
// the renderer: there the gauges play on the machine's sound device, a
// scenario's 'expect sound' or 'expect silence' fails, and 'render', 'demo'
// and 'sheet' are refused.
#if defined(_WIN32)
constexpr bool has_audio_capture = false;
#else
constexpr bool has_audio_capture = true;
#endif

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

constexpr const char* usage_text =
    "Usage:\n"
    "  kestrel-host demo [--out DIR] [--module MODULE]\n"
    "      Flies the whole cockpit through examples/demo.scenario (carried inside\n"
    "      the program), checking every caption on the gauges, and writes each\n"
    "      scene's pictures, the cockpit audio, the event log and index.html into\n"
    "      DIR (kestrel-demo). Exit status 1 when a caption does not hold.\n"
    "  kestrel-host list [MODULE]\n"
    "      Lists the module's gauges, one a line: NUMBER NAME WIDTH_MM and whether\n"
    "      the gauge has a gauge callback (yes or no).\n"
    "  kestrel-host run FILE... [--module MODULE] [--audio WAVE] [--out DIR]\n"
    "      Runs each scenario file on a freshly loaded module and prints 'FILE: ok'.\n"
    "      Tokens, events and failure keys go by number or by vocabulary name.\n"
    "      Stops at the first failing file with 'FILE:LINE: what failed'.\n"
    "      The cockpit audio is mixed at 18 update cycles a second; --audio writes\n"
    "      that of the last file run as a WAVE file. A 'render FILE' line in a\n"
    "      scenario draws the gauges it placed into the PNG file FILE, a relative\n"
    "      FILE inside DIR when --out is given.\n"
    "  kestrel-host render PANEL -o FILE.png [--set TOKEN=VALUE ...] [--night]\n"
    "                      [--show-areas] [--module MODULE]\n"
    "      Draws one frame of a panel file: places its gauges, sets the values\n"
    "      (TOKEN a token's number or vocabulary name, or NAME:INDEX), runs one\n"
    "      update and draws every visible window onto one picture. --night\n"
    "      draws night lighting; --show-areas outlines every click area with its\n"
    "      cursor number and every tooltip group. A malformed panel line is\n"
    "      reported as 'FILE:LINE: what is wrong'; the picture is still written,\n"
    "      with exit status 1.\n"
    "  kestrel-host sheet [--out DIR] [--night] [--module MODULE]\n"
    "      Draws every gauge of the catalogue alone at a few characteristic host\n"
    "      values: one PNG a gauge, its states side by side and captioned, and\n"
    "      DIR/index.html listing them all (DIR: kestrel-sheet).\n"
    "  kestrel-host serve PANEL [--port N] [--simulate] [--open] [--module MODULE]\n"
    "                     [--address ADDR]\n"
    "      The panel live in a browser: prints the page's address (127.0.0.1, port N,\n"
    "      8018 unless given; 0 lets the system pick) with its access token and flies\n"
    "      the panel at 18 update cycles a second until interrupted. --simulate flies\n"
    "      the simulated aircraft, --open starts the browser, --address listens on\n"
    "      another address (with a warning).\n"
    "  kestrel-host --help\n"
    "      Shows this text.\n"
    "\n"
    "Without MODULE the module built beside kestrel-host is used.\n"
    "Exit status: 0 all passed, 1 a scenario failed, 2 a usage error or a module\n"
    "that cannot be loaded.\n";

int usage_error(std::string_view problem) {
    std::cerr << "kestrel-host: " << problem << "\n\n" << usage_text;
    return exit_usage;
}

int list(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) return usage_error("'list' takes at most one module");
    std::string module = arguments.empty() ? default_module_path() : arguments[0];
    Host host(module);
    int number = 0;
    for (const kestrel::GaugeHeader* gauge : host.module().gauges()) {
        std::cout << ++number << ' ' << (gauge->name ? gauge->name : "(unnamed)") << ' '
                  << gauge->default_width_mm << ' ' << (gauge->callback ? "yes" : "no") << '\n';
    }
    return exit_ok;
}

int run(const std::vector<std::string>& arguments) {
    std::optional<std::string> module;
    std::optional<std::string> audio;
    std::optional<std::string> out;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--module") {
            if (i + 1 == arguments.size()) return usage_error("'--module' needs a module file");
            if (module) return usage_error("'--module' is given twice");
            module = arguments[++i];
        } else if (argument.starts_with("--module=")) {
            if (module) return usage_error("'--module' is given twice");
            module = argument.substr(std::string_view("--module=").size());
        } else if (argument == "--out" || argument.starts_with("--out=")) {
            if (out) return usage_error("'--out' is given twice");
            if (argument == "--out") {
                if (i + 1 == arguments.size()) return usage_error("'--out' needs a folder");
                out = arguments[++i];
            } else {
                out = argument.substr(std::string_view("--out=").size());
            }
            if (out->empty()) return usage_error("'--out' needs a folder");
        } else if (argument == "--audio") {
            if (!has_audio_capture)
                return usage_error("'--audio' needs the audio capture, which this build has not");
            if (i + 1 == arguments.size()) return usage_error("'--audio' needs a file to write");
            if (audio) return usage_error("'--audio' is given twice");
            audio = arguments[++i];
        } else if (argument.starts_with("--")) {
            return usage_error("unknown option '" + argument + "'");
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) return usage_error("'run' needs at least one scenario file");
    std::string module_path = module ? *module : default_module_path();
    for (const std::string& file : files) {
        Host host(module_path);
        // The host's own mix: gauges never open the machine's sound device.
        if (has_audio_capture) host.capture_audio();
        // The last file's audio goes to the file as it is mixed.
        if (audio && &file == &files.back()) host.audio()->stream_to(*audio);
        kestrel::host::ScenarioServices services;
#if !defined(_WIN32)
        services.render = kestrel::host::render_service();  // one canvas kept for the run
#endif
        if (out) services.output_folder = *out;
        if (!kestrel::host::run_scenario_file(file, host, std::cerr, services)) return exit_failed;
        if (audio && &file == &files.back()) host.audio()->finish_stream();
        std::cout << file << ": ok" << std::endl;
    }
    return exit_ok;
}

#if defined(_WIN32)
int demo(const std::vector<std::string>&) {
    return usage_error("'demo' needs the renderer and the audio capture, which this build has not");
}

int render(const std::vector<std::string>&) {
    return usage_error("'render' needs the renderer, which this build has not");
}

int sheet(const std::vector<std::string>&) {
    return usage_error("'sheet' needs the renderer, which this build has not");
}

int serve(const std::vector<std::string>&) {
    return usage_error("'serve' needs the renderer and the web server, which this build has not");
}
#else
int demo(const std::vector<std::string>& arguments) {
    kestrel::host::demo::DemoRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "--out" || argument == "--module") && i + 1 == arguments.size())
            return usage_error("'" + argument + "' needs a value");
        if (argument == "--out")
            request.out = arguments[++i];
        else if (argument == "--module")
            request.module = arguments[++i];
        else
            return usage_error("'demo' takes only --out DIR and --module MODULE, not '" + argument +
                               "'");
    }
    return kestrel::host::demo::run_demo(request, std::cout, std::cerr);
}

int render(const std::vector<std::string>& arguments) {
    auto request = kestrel::host::render::parse_render_arguments(arguments);
    if (auto* problem = std::get_if<std::string>(&request)) return usage_error(*problem);
    return kestrel::host::render::run_render(std::get<kestrel::host::render::RenderRequest>(request),
                                             std::cout, std::cerr);
}

int sheet(const std::vector<std::string>& arguments) {
    kestrel::host::sheet::SheetRequest request;
    std::string problem = kestrel::host::sheet::parse_sheet_arguments(arguments, request);
    if (!problem.empty()) return usage_error(problem);
    return kestrel::host::sheet::run_sheet(request, std::cout);
}

int serve(const std::vector<std::string>& arguments) { return kestrel::host::live::run_serve(arguments); }
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usage_error("no command given");
    std::string command = arguments.front();
    arguments.erase(arguments.begin());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << usage_text;
            return exit_ok;
        }
        if (command == "list") return list(arguments);
        if (command == "run") return run(arguments);
        if (command == "render") return render(arguments);
        if (command == "demo") return demo(arguments);
        if (command == "sheet") return sheet(arguments);
        if (command == "serve") return serve(arguments);
        return usage_error("unknown command '" + command + "'");
    } catch (const HostError& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return exit_usage;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kestrel-host: " << error.what() << '\n';
        return exit_usage;
    }
}
