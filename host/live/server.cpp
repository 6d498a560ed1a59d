// The live panel's web server on civetweb: the checks of every request, the
// page and its assets, and the WebSocket's queues.
#include "host/live/server.h"

#include <civetweb.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "host/core/host_error.h"

namespace kestrel::host::live {
namespace {

constexpr const char* refused_page =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kestrel live panel</title></head>"
    "<body><h1>Kestrel live panel</h1><p>This address needs the access token. Open the address "
    "that <code>kestrel-host serve</code> printed when it started: it carries the token.</p>"
    "</body></html>\n";

bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The value of `name` in a query string, or none.
std::optional<std::string> query_value(const char* query, std::string_view name) {
    if (!query) return std::nullopt;
    std::string_view rest(query);
    while (!rest.empty()) {
        const auto end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            return std::string(pair.substr(equals + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace

std::string random_token() {
    std::random_device source;
    std::string token;
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        const unsigned word = source();
        for (int shift = 0; shift < 32; shift += 8) {
            token.push_back(digits[(word >> shift) & 0xF]);
        }
    }
    return token;
}

// One page's connection and its queue.
struct Connection {
    int page = -1;
    mg_connection* connection = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool closed = false;
    // Set by the first message meant for this page alone (the session's
    // welcome): what goes to every page is sent to it only from then on.
    bool welcomed = false;
    std::deque<std::string> texts;
    std::optional<std::string> whole;      // the whole canvas
    std::map<int, std::string> pictures;   // by gauge
    std::deque<std::string> audio;
    std::thread writer;

    void queue(const Outgoing& message) {
        {
            std::lock_guard lock(mutex);
            switch (message.kind) {
                case Outgoing::Kind::text:
                    texts.push_back(message.data);
                    while (texts.size() > max_queued_texts) texts.pop_front();
                    break;
                case Outgoing::Kind::picture:
                    if (message.gauge < 0) {
                        pictures.clear();
                        whole = message.data;
                    } else {
                        pictures[message.gauge] = message.data;
                    }
                    break;
                case Outgoing::Kind::audio:
                    audio.push_back(message.data);
                    while (audio.size() > max_queued_audio) audio.pop_front();
                    break;
            }
        }
        wake.notify_one();
    }

    void write_all() {
        for (;;) {
            std::string data;
            int opcode = MG_WEBSOCKET_OPCODE_BINARY;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] {
                    return closed || !texts.empty() || whole || !pictures.empty() || !audio.empty();
                });
                if (closed) return;
                if (!texts.empty()) {
                    data = std::move(texts.front());
                    texts.pop_front();
                    opcode = MG_WEBSOCKET_OPCODE_TEXT;
                } else if (whole) {
                    data = std::move(*whole);
                    whole.reset();
                } else if (!pictures.empty()) {
                    data = std::move(pictures.begin()->second);
                    pictures.erase(pictures.begin());
                } else {
                    data = std::move(audio.front());
                    audio.pop_front();
                }
            }
            if (mg_websocket_write(connection, opcode, data.data(), data.size()) <= 0) {
                std::lock_guard lock(mutex);
                closed = true;
                return;
            }
        }
    }
};

struct LiveServer::State {
    ServerOptions options;
    PageAssets assets;
    mg_context* context = nullptr;
    int port = 0;
    std::vector<std::string> hosts;  // the Host headers taken

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Incoming> incoming;
    std::map<int, std::shared_ptr<Connection>> connections;
    int next_page = 1;

    void arrive(Incoming message) {
        {
            std::lock_guard lock(mutex);
            if (incoming.size() >= max_queued_incoming && message.kind == Incoming::Kind::message)
                return;  // a page flooding the server loses its newest
            incoming.push_back(std::move(message));
        }
        arrived.notify_one();
    }

    bool host_is_ours(const mg_connection* connection) const {
        const char* host = mg_get_header(connection, "Host");
        if (!host) return false;
        return std::find(hosts.begin(), hosts.end(), std::string(host)) != hosts.end();
    }
    bool origin_is_ours(const mg_connection* connection) const {
        const char* origin = mg_get_header(connection, "Origin");
        if (!origin) return false;
        for (const std::string& host : hosts)
            if (std::string(origin) == "http://" + host) return true;
        return false;
    }
    bool token_given(const mg_connection* connection) const {
        const mg_request_info* request = mg_get_request_info(connection);
        auto given = query_value(request->query_string, "token");
        return given && same_secret(*given, options.token);
    }
};

namespace {

void reply(mg_connection* connection, int status, const char* type, const std::string& body,
           bool head_only) {
    const char* reason = status == 200 ? "OK" : status == 403 ? "Forbidden" : status == 404 ? "Not Found"
                                                                              : "Method Not Allowed";
    mg_printf(connection,
              "HTTP/1.1 %d %s\r\n"
              "Content-Type: %s\r\n"
              "Content-Length: %zu\r\n"
              "Cache-Control: no-store\r\n"
              "X-Content-Type-Options: nosniff\r\n"
              "X-Frame-Options: DENY\r\n"
              "Referrer-Policy: no-referrer\r\n"
              "Content-Security-Policy: default-src 'self'; img-src 'self' blob: data:; "
              "connect-src 'self'; frame-ancestors 'none'\r\n"
              "Connection: close\r\n\r\n",
              status, reason, type, body.size());
    if (!head_only) mg_write(connection, body.data(), body.size());
}

int on_request(mg_connection* connection, void* data) {
    auto* state = static_cast<LiveServer::State*>(data);
    const mg_request_info* request = mg_get_request_info(connection);
    const std::string method = request->request_method ? request->request_method : "";
    const bool head = method == "HEAD";
    if (!state->host_is_ours(connection)) {
        reply(connection, 403, "text/plain; charset=utf-8",
              "Refused: the request names another server in its Host header.\n", head);
        return 403;
    }
    if (method != "GET" && !head) {
        reply(connection, 405, "text/plain; charset=utf-8", "Only GET is served here.\n", false);
        return 405;
    }
    const std::string path = request->local_uri ? request->local_uri : "";
    const std::string* body = nullptr;
    const char* type = "text/plain";
    std::string page;
    if (path == "/" || path == "/index.html") {
        page = state->assets.index_html;
        for (std::size_t at = page.find("%TOKEN%"); at != std::string::npos; at = page.find("%TOKEN%", at))
            page.replace(at, 7, state->options.token);
        body = &page;
        type = "text/html; charset=utf-8";
    } else if (path == "/live.css") {
        body = &state->assets.live_css;
        type = "text/css; charset=utf-8";
    } else if (path == "/live.js") {
        body = &state->assets.live_js;
        type = "text/javascript; charset=utf-8";
    }
    if (!body) {
        reply(connection, 404, "text/plain; charset=utf-8", "Not here.\n", head);
        return 404;
    }
    if (!state->token_given(connection)) {
        reply(connection, 403, "text/html; charset=utf-8", refused_page, head);
        return 403;
    }
    reply(connection, 200, type, *body, head);
    return 200;
}

int on_connect(const mg_connection* connection, void* data) {
    auto* state = static_cast<LiveServer::State*>(data);
    if (!state->host_is_ours(connection) || !state->origin_is_ours(connection) ||
        !state->token_given(connection))
        return 1;  // refused
    return 0;
}

void on_ready(mg_connection* connection, void* data) {
    auto* state = static_cast<LiveServer::State*>(data);
    auto page = std::make_shared<Connection>();
    page->connection = connection;
    {
        std::lock_guard lock(state->mutex);
        page->page = state->next_page++;
        state->connections[page->page] = page;
    }
    mg_set_user_connection_data(connection, reinterpret_cast<void*>(static_cast<std::intptr_t>(page->page)));
    page->writer = std::thread([page] { page->write_all(); });
    state->arrive({LiveServer::Incoming::Kind::connected, page->page, {}});
}

int on_data(mg_connection* connection, int bits, char* data, std::size_t length, void* user) {
    auto* state = static_cast<LiveServer::State*>(user);
    const int page = static_cast<int>(reinterpret_cast<std::intptr_t>(mg_get_user_connection_data(connection)));
    const int opcode = bits & 0x0F;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
    if (opcode == MG_WEBSOCKET_OPCODE_PING || opcode == MG_WEBSOCKET_OPCODE_PONG) return 1;
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT || !(bits & 0x80)) {
        // The session answers a message it cannot take; a binary or broken one
        // is passed on as what it is not, a JSON object.
        state->arrive({LiveServer::Incoming::Kind::message, page, std::string("binary")});
        return 1;
    }
    if (length > max_message_bytes) {
        state->arrive({LiveServer::Incoming::Kind::message, page,
                       std::string(max_message_bytes + 1, ' ')});  // refused by its size
        return 1;
    }
    state->arrive({LiveServer::Incoming::Kind::message, page, std::string(data, length)});
    return 1;
}

void on_close(const mg_connection* connection, void* data) {
    auto* state = static_cast<LiveServer::State*>(data);
    const int page = static_cast<int>(reinterpret_cast<std::intptr_t>(
        mg_get_user_connection_data(connection)));
    std::shared_ptr<Connection> closing;
    {
        std::lock_guard lock(state->mutex);
        auto found = state->connections.find(page);
        if (found == state->connections.end()) return;
        closing = found->second;
        state->connections.erase(found);
    }
    {
        std::lock_guard lock(closing->mutex);
        closing->closed = true;
    }
    closing->wake.notify_one();
    if (closing->writer.joinable()) closing->writer.join();
    state->arrive({LiveServer::Incoming::Kind::closed, page, {}});
}

}  // namespace

LiveServer::LiveServer(const ServerOptions& options, PageAssets assets)
    : state_(std::make_unique<State>()) {
    state_->options = options;
    if (state_->options.token.empty()) state_->options.token = random_token();
    state_->assets = std::move(assets);
    if (options.port < 0 || options.port > 65535) throw HostError("a port is a number from 0 to 65535");
    mg_init_library(MG_FEATURES_WEBSOCKET);
    const std::string ports = options.address + ":" + std::to_string(options.port);
    const char* settings[] = {"listening_ports", ports.c_str(),
                              "num_threads", "8",
                              "request_timeout_ms", "10000",
                              "websocket_timeout_ms", "3600000",
                              "enable_keep_alive", "no",
                              nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = [](const mg_connection*, const char*) { return 1; };  // quiet
    state_->context = mg_start(&callbacks, nullptr, settings);
    if (!state_->context) {
        mg_exit_library();
        throw HostError("cannot listen on " + ports + " (in use, or not an address of this machine)");
    }
    mg_server_port listening[4]{};
    const int count = mg_get_server_ports(state_->context, 4, listening);
    if (count < 1) {
        mg_stop(state_->context);
        mg_exit_library();
        throw HostError("cannot learn the port listened on");
    }
    state_->port = listening[0].port;
    const std::string port = std::to_string(state_->port);
    state_->hosts = {"127.0.0.1:" + port, "localhost:" + port};
    if (options.address != "127.0.0.1") state_->hosts.push_back(options.address + ":" + port);
    mg_set_request_handler(state_->context, "/", on_request, state_.get());
    mg_set_websocket_handler(state_->context, "/live", on_connect, on_ready, on_data, on_close,
                             state_.get());
}

LiveServer::~LiveServer() {
    mg_stop(state_->context);
    mg_exit_library();
}

int LiveServer::port() const { return state_->port; }
const std::string& LiveServer::token() const { return state_->options.token; }

std::string LiveServer::url() const {
    const std::string& address = state_->options.address;
    const std::string shown = address == "0.0.0.0" || address == "127.0.0.1" ? "127.0.0.1" : address;
    return "http://" + shown + ":" + std::to_string(state_->port) + "/?token=" + state_->options.token;
}

std::vector<LiveServer::Incoming> LiveServer::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(state_->mutex);
    state_->arrived.wait_for(lock, wait, [&] { return !state_->incoming.empty(); });
    std::vector<Incoming> taken(std::make_move_iterator(state_->incoming.begin()),
                                std::make_move_iterator(state_->incoming.end()));
    state_->incoming.clear();
    return taken;
}

void LiveServer::send(const std::vector<Outgoing>& messages) {
    std::vector<std::shared_ptr<Connection>> pages;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [page, connection] : state_->connections) pages.push_back(connection);
    }
    for (const Outgoing& message : messages)
        for (auto& page : pages) {
            if (message.page == page->page) page->welcomed = true;
            if ((message.page < 0 && page->welcomed) || message.page == page->page) page->queue(message);
        }
}

std::size_t LiveServer::pages() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections.size();
}

}  // namespace kestrel::host::live
