// The live panel's web server (Boost.Beast over Boost.Asio): one page, its
// two assets and one WebSocket, on the loopback address unless told otherwise.
//
// Its rules:
//   - Every request must name the server itself in its Host header, always by
//     an IP literal: 127.0.0.1:PORT, localhost:PORT, ADDRESS:PORT of the
//     address it listens on, or, listening on every address (0.0.0.0 or ::),
//     ADDRESS:PORT of one of the machine's interfaces. Any other is refused
//     with 403, so that a page of another site whose name is made to point
//     here cannot reach it.
//   - Every request carries the access token (?token=...): the page and its
//     assets, and the WebSocket. Without it (or with another) the answer is
//     403 and a short page saying to open the address the command printed.
//   - The WebSocket, the only way to change anything, is taken only from a
//     page whose Origin is the server's own (http:// and a Host taken above),
//     and only while fewer than max_pages are open; a refused upgrade is
//     answered with 403 (or 503 at the cap) and its reason. Nothing else is
//     taken: any other method, path or request is refused, and no path of a
//     request ever names a file.
//   - A request must be complete within request_deadline of its connection,
//     else the connection is closed; past max_waiting_requests connections
//     with no complete request, the oldest of them is closed for the newest.
//     Connections are read asynchronously, so none holds up another.
//   - A WebSocket frame announcing more than max_message_bytes closes its
//     connection (code 1009) from its header: nothing of it is read or kept.
//   - Every page has its own bounded queue: a slow or closed page never holds
//     up the caller. A picture queued for a gauge is replaced by a newer one
//     of the gauge whose rectangle holds it, and one that does not goes
//     after it; past max_queued_parts of one gauge the page's gauge pictures
//     are dropped and watching() names it, until the whole canvas comes. The
//     texts keep their last max_queued_texts, and audio past
//     max_queued_audio is dropped, oldest first.
// Messages from the pages come to the caller through take(), on the caller's
// thread; the session answers through send().
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/live/live_session.h"

namespace kestrel::host::live {

inline constexpr std::size_t max_queued_texts = 256;
inline constexpr std::size_t max_queued_parts = 8;                  // pictures of one gauge
inline constexpr std::size_t max_queued_audio = cycles_per_second;  // a second of sound
inline constexpr std::size_t max_queued_incoming = 1024;
inline constexpr std::size_t max_pages = 16;
inline constexpr std::chrono::seconds request_deadline{2};
inline constexpr std::size_t max_waiting_requests = 256;

struct PageAssets {
    std::string index_html;  // "%TOKEN%" stands for the access token
    std::string live_css;
    std::string live_js;
};

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0;       // 0: one the system picks
    std::string token;  // empty: a random one
};

// A random access token: 32 hexadecimal digits from getrandom(2).
std::string random_token();

// The access token kept for a panel, so that the address stays the same from
// one run of serve to the next: in a file of its own (mode 0600) in
// $XDG_STATE_HOME/kestrel-instruments/, else ~/.local/state/kestrel-
// instruments/ (a folder of mode 0700), named after a hash of the panel
// file's absolute path. A file or folder that is not the user's own, not
// private to them, a symbolic link, not a regular file or folder, or a file
// that does not hold one token is refused: a new token replaces it, and a
// note says so. `renew` makes a new one in any case.
struct PanelToken {
    std::string token;
    std::string file;                // where it is kept; empty when it could not be
    std::vector<std::string> notes;  // what was refused or could not be done, never the token
};
PanelToken panel_token(const std::string& panel, bool renew);
// The folder the tokens are kept in, from the environment; empty when
// neither $XDG_STATE_HOME nor $HOME names an absolute folder.
std::string token_folder();

class LiveServer {
public:
    struct Incoming {
        enum class Kind { connected, message, closed } kind = Kind::message;
        int page = -1;
        std::string text;
    };

    // Starts listening. Throws HostError when it cannot, or when the address
    // is not an IP address.
    LiveServer(const ServerOptions& options, PageAssets assets);
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    int port() const;
    const std::string& token() const;
    // http://ADDRESS:PORT/?token=TOKEN (localhost's number for the loopback).
    std::string url() const;

    // What came from the pages, waiting at most `wait` for the first.
    std::vector<Incoming> take(std::chrono::milliseconds wait);
    // Queues each message for its page, or for every page that has had a
    // message of its own (the session's welcome) before.
    void send(const std::vector<Outgoing>& messages);
    // Pages connected now.
    std::size_t pages() const;
    // The pages connected now, and those fallen behind since the last call,
    // for the session's cycle().
    Watching watching();
    // The bytes waiting in the pages' queues, the message being written
    // included.
    std::size_t queued_bytes() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace kestrel::host::live
