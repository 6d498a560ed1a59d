// kestrel-host serve: the session flown at 18 update cycles a second on this
// thread, the server's pages answered between cycles.
#include "host/cli/serve_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "host/cli/commands.h"
#include "host/cli/file_kind.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "host/core/text_file.h"
#include "host/live/server.h"

extern char** environ;

namespace kestrel::host::live {

extern const char* const page_index_html;
extern const char* const page_live_css;
extern const char* const page_live_js;

namespace {

std::atomic<bool> stopping{false};

extern "C" void on_signal(int) { stopping = true; }

// The page that sends the browser on to the address with its token, in a
// file only this user can read: the opener and the browser are given the
// file's path, never the token, which any local user could read from their
// command lines. Removed once a page connects, after a minute, or at the end.
class OpeningPage {
public:
    static constexpr auto lifetime = std::chrono::seconds(60);

    // Throws HostError when no private file can be written.
    explicit OpeningPage(const std::string& url) {
        std::string folder = private_runtime_folder();
        if (folder.empty()) {
            const char* temporary = std::getenv("TMPDIR");
            std::string name =
                std::string(temporary && *temporary ? temporary : "/tmp") + "/kestrel-live-XXXXXX";
            if (!mkdtemp(name.data()))
                throw HostError("cannot make a private folder for the opening page: " + error());
            own_folder_ = name;  // made 0700 by mkdtemp
            folder = name;
        }
        path_ = folder + "/kestrel-live-XXXXXX.html";
        const int file = mkstemps(path_.data(), 5);  // 0600, made afresh
        if (file < 0) {
            const std::string reason = error();
            remove();
            throw HostError("cannot write the opening page: " + reason);
        }
        const std::string address = html_escaped(url);
        const std::string page =
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<meta name=\"referrer\" content=\"no-referrer\">"
            "<meta http-equiv=\"refresh\" content=\"0; url=" +
            address +
            "\">"
            "<title>Kestrel live panel</title>"
            "<script>location.replace(\"" +
            address +
            "\");</script></head>"
            "<body><p><a href=\"" +
            address + "\">Open the live panel</a></p></body></html>\n";
        const bool written =
            fchmod(file, S_IRUSR | S_IWUSR) == 0 &&
            ::write(file, page.data(), page.size()) == static_cast<ssize_t>(page.size());
        ::close(file);
        if (!written) {
            const std::string reason = error();
            remove();
            throw HostError("cannot write the opening page: " + reason);
        }
        until_ = std::chrono::steady_clock::now() + lifetime;
    }
    ~OpeningPage() { remove(); }
    OpeningPage(const OpeningPage&) = delete;
    OpeningPage& operator=(const OpeningPage&) = delete;

    const std::string& path() const { return path_; }
    bool expired() const { return std::chrono::steady_clock::now() >= until_; }

private:
    // $XDG_RUNTIME_DIR when it is a folder of this user's that no other may
    // enter, else none.
    static std::string private_runtime_folder() {
        const char* folder = std::getenv("XDG_RUNTIME_DIR");
        if (!folder || folder[0] != '/') return {};
        struct stat status {};
        if (lstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
            (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            return {};
        return folder;
    }
    static std::string error() { return std::strerror(errno); }

    void remove() {
        if (!path_.empty() && path_.find("XXXXXX") == std::string::npos) ::unlink(path_.c_str());
        path_.clear();
        if (!own_folder_.empty()) ::rmdir(own_folder_.c_str());
        own_folder_.clear();
    }

    std::string path_;
    std::string own_folder_;
    std::chrono::steady_clock::time_point until_;
};

// Starts the user's browser on the opening page through xdg-open. Gives the
// opener's process, which the serve loop reaps.
std::optional<pid_t> open_browser(const std::string& page) {
    const char* program = "xdg-open";
    std::string path = page;
    char* arguments[] = {const_cast<char*>(program), path.data(), nullptr};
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
    SessionOptions session_options{
        .module = request.module ? *request.module : default_module_path(),
        .panel = request.panel,
        .simulate = request.simulate,
        .screen = request.screen,
        .edit = request.edit};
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
    PanelToken kept = panel_token(request.panel, request.new_token);
    for (const std::string& note : kept.notes) std::cerr << "kestrel-host: " << note << '\n';
    server_options.token = std::move(kept.token);
    LiveServer server(server_options, {page_index_html, page_live_css, page_live_js});
    std::cout << "Live panel of " << shown_text(request.panel) << ": " << server.url() << std::endl;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<pid_t> opener;
    std::optional<OpeningPage> opening;
    if (request.open) {
        try {
            opening.emplace(server.url());
            opener = open_browser(opening->path());
        } catch (const HostError& problem) {
            std::cerr << "kestrel-host: " << problem.what() << ": open the address by hand\n";
        }
        if (!opener) opening.reset();
    }

    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1'000'000 / cycles_per_second);
    auto next = clock::now() + period;
    while (!stopping) {
        const auto now = clock::now();
        if (now >= next) {
            reap_opener(opener);
            if (opening && opening->expired()) opening.reset();
            server.send(session.cycle(server.watching()));
            next += period;
            if (clock::now() > next + 10 * period) next = clock::now() + period;  // fell behind
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
        for (LiveServer::Incoming& incoming :
             server.take(std::max(wait, std::chrono::milliseconds(1)))) {
            switch (incoming.kind) {
            case LiveServer::Incoming::Kind::connected:
                opening.reset();  // a page has the token: the opening page has done its work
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
    if (auto problem = scenario_given_for_panel(request.panel)) throw UsageError(*problem);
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
    request.new_token = arguments.has("--new-token");
    request.edit = arguments.has("--edit");
    if (auto problem = read_screen_options(arguments, request.screen)) throw UsageError(*problem);
    return live::run_serve(request);
}

}  // namespace kestrel::host::command_line
