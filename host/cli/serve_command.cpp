// kestrel-host serve: the session flown at 18 update cycles a second on this
// thread, the server's pages answered between cycles.
#include "host/cli/serve_command.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>

#include "host/cli/commands.h"
#include "host/core/host_error.h"
#include "host/live/server.h"
#include "host/core/module_file.h"

extern char** environ;

namespace kestrel::host::live {

extern const char* const page_index_html;
extern const char* const page_live_css;
extern const char* const page_live_js;

namespace {

std::atomic<bool> stopping{false};

extern "C" void on_signal(int) { stopping = true; }

// Starts the user's browser on the page; the address is the server's own.
// Gives the opener's process, which the serve loop reaps.
std::optional<pid_t> open_browser(const std::string& url) {
    const char* program = "xdg-open";
    std::string address = url;
    char* arguments[] = {const_cast<char*>(program), address.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) {
        std::cerr << "kestrel-host: cannot start a browser (xdg-open): open the address by hand\n";
        return std::nullopt;
    }
    return child;
}

// Reaps the browser's opener once it has ended, saying so when it could not
// open the page (xdg-open ends at once when the browser runs on).
void reap_opener(std::optional<pid_t>& opener) {
    if (!opener) return;
    int status = 0;
    const pid_t ended = waitpid(*opener, &status, WNOHANG);
    if (ended == 0) return;
    if (ended == *opener && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        std::cerr << "kestrel-host: xdg-open could not start a browser: open the address by hand\n";
    opener.reset();
}

}  // namespace

int run_serve(const ServeRequest& request) {
    SessionOptions session_options{.module = request.module ? *request.module : default_module_path(),
                                   .panel = request.panel,
                                   .simulate = request.simulate};
    LiveSession session(session_options);
    for (const PanelDiagnostic& diagnostic : session.layout().diagnostics)
        std::cerr << diagnostic.text() << '\n';

    ServerOptions server_options;
    if (request.address) {
        server_options.address = *request.address;
        if (*request.address != "127.0.0.1")
            std::cerr << "kestrel-host: warning: listening on " << *request.address
                      << ", not only on this machine's loopback: whoever reaches that address and "
                         "has the token can fly this cockpit\n";
    }
    server_options.port = request.port ? *request.port : 8018;
    LiveServer server(server_options, {page_index_html, page_live_css, page_live_js});
    std::cout << "Live panel of " << request.panel << ": " << server.url() << std::endl;
    std::optional<pid_t> opener;
    if (request.open) opener = open_browser(server.url());

    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGPIPE, SIG_IGN);
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1'000'000 / cycles_per_second);
    auto next = clock::now() + period;
    while (!stopping) {
        const auto now = clock::now();
        if (now >= next) {
            reap_opener(opener);
            server.send(session.cycle());
            next += period;
            if (clock::now() > next + 10 * period) next = clock::now() + period;  // fell behind
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
        for (LiveServer::Incoming& incoming : server.take(std::max(wait, std::chrono::milliseconds(1)))) {
            switch (incoming.kind) {
                case LiveServer::Incoming::Kind::connected:
                    server.send(session.welcome(incoming.page));
                    break;
                case LiveServer::Incoming::Kind::message:
                    try {
                        server.send(session.handle(incoming.page, incoming.text));
                    } catch (const HostError& problem) {
                        server.send({{.kind = Outgoing::Kind::text,
                                      .data = std::string("{\"type\":\"error\",\"message\":\"") +
                                              "the host refused that\"}",
                                      .page = incoming.page}});
                        std::cerr << problem.what() << '\n';
                    }
                    break;
                case LiveServer::Incoming::Kind::closed:
                    session.leave(incoming.page);
                    break;
            }
        }
    }
    std::cout << "Stopped." << std::endl;
    return 0;
}

}  // namespace kestrel::host::live

namespace kestrel::host::command_line {

int run_serve(const Arguments& arguments) {
    live::ServeRequest request;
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
    return live::run_serve(request);
}

}  // namespace kestrel::host::command_line
