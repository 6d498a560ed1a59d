// kestrel-host, the reference host's command line: lists a module's gauges,
// runs scenario files against a module, each file on a freshly loaded one,
// renders a panel file into a PNG picture, draws the contact sheet of every
// gauge, and tells its own and the module's versions. What each command
// takes is in host/command_line/commands.cpp; the one reader of them all in
// host/command_line/reader.h.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line/commands.h"
#include "host/command_line/module_version.h"
#include "host/command_line/program.h"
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

using kestrel::host::command_line::Arguments;
using kestrel::host::command_line::Command;
using kestrel::host::command_line::exit_failed;
using kestrel::host::command_line::exit_ok;
using kestrel::host::command_line::UsageError;

// Where the commands' own usage texts leave off.
constexpr const char* notes =
    "Without MODULE the module built beside kestrel-host is used.\n"
    "Exit status: 0 all passed, 1 a scenario failed, 2 a usage error or a module\n"
    "that cannot be loaded.\n";

std::string module_path(const Arguments& arguments) {
    return arguments.value("--module").value_or(default_module_path());
}

int list(const Arguments& arguments) {
    Host host(arguments.operands.empty() ? default_module_path() : arguments.operands[0]);
    int number = 0;
    for (const kestrel::GaugeHeader* gauge : host.module().gauges()) {
        std::cout << ++number << ' ' << (gauge->name ? gauge->name : "(unnamed)") << ' '
                  << gauge->default_width_mm << ' ' << (gauge->callback ? "yes" : "no") << '\n';
    }
    return exit_ok;
}

int run(const Arguments& arguments) {
    std::optional<std::string> audio = arguments.value("--audio");
    std::optional<std::string> out = arguments.value("--out");
    if (audio && !has_audio_capture)
        throw UsageError("'--audio' needs the audio capture, which this build has not");
    const std::vector<std::string>& files = arguments.operands;
    const std::string module = module_path(arguments);
    for (const std::string& file : files) {
        Host host(module);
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

// The host's version, then the version resource of the module.
int version(const Arguments& arguments) {
    std::cout << kestrel::host::command_line::program_name << ' ' << KESTREL_HOST_VERSION
              << std::endl;
    kestrel::host::ModuleFile module(module_path(arguments));
    auto found = kestrel::host::command_line::module_version(module);
    if (!found) {
        std::cout << module.path() << ": no version resource" << std::endl;
        return exit_failed;
    }
    using kestrel::host::command_line::dotted;
    std::cout << module.path() << ": "
              << found->string("ProductName").value_or("(no product name)") << ' '
              << found->string("ProductVersion").value_or("(no product version)")
              << " (file version " << dotted(found->file) << ", product version "
              << dotted(found->product) << ")" << std::endl;
    return exit_ok;
}

#if defined(_WIN32)
int demo(const Arguments&) {
    throw UsageError("'demo' needs the renderer and the audio capture, which this build has not");
}

int render(const Arguments&) {
    throw UsageError("'render' needs the renderer, which this build has not");
}

int sheet(const Arguments&) {
    throw UsageError("'sheet' needs the renderer, which this build has not");
}

int serve(const Arguments&) {
    throw UsageError("'serve' needs the renderer and the web server, which this build has not");
}
#else
int demo(const Arguments& arguments) {
    kestrel::host::demo::DemoRequest request;
    request.out = arguments.value("--out").value_or(request.out);
    request.module = arguments.value("--module").value_or(request.module);
    return kestrel::host::demo::run_demo(request, std::cout, std::cerr);
}

int render(const Arguments& arguments) {
    auto request = kestrel::host::render::render_request(arguments);
    if (auto* problem = std::get_if<std::string>(&request)) throw UsageError(*problem);
    return kestrel::host::render::run_render(std::get<kestrel::host::render::RenderRequest>(request),
                                             std::cout, std::cerr);
}

int sheet(const Arguments& arguments) {
    kestrel::host::sheet::SheetRequest request;
    request.out = arguments.value("--out").value_or(request.out);
    request.module = arguments.value("--module").value_or(request.module);
    request.night = arguments.has("--night");
    return kestrel::host::sheet::run_sheet(request, std::cout);
}

int serve(const Arguments& arguments) {
    kestrel::host::live::ServeRequest request;
    request.panel = arguments.operands.at(0);
    request.module = arguments.value("--module");
    request.address = arguments.value("--address");
    if (request.address && request.address->empty())
        throw UsageError("'--address' needs an address");
    if (auto port = arguments.value("--port")) {
        char* end = nullptr;
        const long number = std::strtol(port->c_str(), &end, 10);
        if (port->empty() || *end != '\0' || number < 0 || number > 65535)
            throw UsageError("'--port' takes a number from 0 to 65535, not '" + *port + "'");
        request.port = static_cast<int>(number);
    }
    request.simulate = arguments.has("--simulate");
    request.open = arguments.has("--open");
    return kestrel::host::live::run_serve(request);
}
#endif

namespace command_line = kestrel::host::command_line;

// The commands, in the order the usage lists them.
const Command commands[] = {
    {&command_line::demo_command, demo},
    {&command_line::list_command, list},
    {&command_line::run_command, run},
    {&command_line::render_command, render},
    {&command_line::sheet_command, sheet},
    {&command_line::serve_command, serve},
    {&command_line::version_command, version},
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        return command_line::run_program(arguments, commands, notes, std::cout, std::cerr);
    } catch (const HostError& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return command_line::exit_usage;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kestrel-host: " << error.what() << '\n';
        return command_line::exit_usage;
    }
}
