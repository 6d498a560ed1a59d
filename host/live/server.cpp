// The live panel's web server on Boost.Beast: the checks of every request,
// the page and its assets, and the WebSocket's queues. One thread runs every
// connection asynchronously; the caller's thread only queues and takes.
#include "host/live/server.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "host/core/host_error.h"

namespace kestrel::host::live {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// Carries the session's messages over civetweb's HTTP and WebSocket handlers. civetweb's threads
// run the callbacks, which check each request and put what pages send into one incoming queue that
// take() empties. In the other direction send() fills a queue for each page, and that page's own
// writer thread empties it, so a slow page does not hold up the caller. State's mutex guards the
// incoming queue and the connections, a Connection's mutex its own queue, and the two are not held
// together. The hosts, token and assets are set before the handlers are registered and only read
// afterwards.
constexpr const char* refused_page =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kestrel live panel</title></head>"
    "<body><h1>Kestrel live panel</h1><p>This address needs the access token. Open the address "
    "that <code>kestrel-host serve</code> printed when it started: it carries the token.</p>"
    "</body></html>\n";

constexpr std::size_t max_request_head_bytes = 8 * 1024;
constexpr std::size_t max_request_body_bytes = 1024;
// An answer not taken by then is dropped with its connection.
constexpr std::chrono::seconds answer_deadline{10};
// A page that answers no ping within this long is taken for gone.
constexpr std::chrono::seconds page_idle_deadline{60};

// The canvas rectangle a 'P' frame carries (live_session.h); none (nothing
// covered, covering nothing) for one too short to carry it.
struct PictureRect {
    std::int64_t x = 0, y = 0, width = -1, height = -1;
    bool covers(const PictureRect& other) const {
        return width >= 0 && other.width >= 0 && x <= other.x && y <= other.y &&
               x + width >= other.x + other.width && y + height >= other.y + other.height;
    }
};

PictureRect picture_rect(const std::string& frame) {
    if (frame.size() < 17) return {};
    auto field = [&](std::size_t at) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            word |= static_cast<std::uint32_t>(static_cast<unsigned char>(frame[at + i]))
                    << (8 * i);
        return static_cast<std::int64_t>(static_cast<std::int32_t>(word));
    };
    return {field(1), field(5), field(9), field(13)};
}

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The value of `name` in a query string, or none.
std::optional<std::string_view> query_value(std::string_view rest, std::string_view name) {
    while (!rest.empty()) {
        const auto end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            return pair.substr(equals + 1);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// ADDRESS:PORT as a Host header names it ([ADDRESS]:PORT for IPv6).
std::string host_name(const asio::ip::address& address, int port) {
    const std::string text = address.to_string();
    return (address.is_v6() ? "[" + text + "]" : text) + ":" + std::to_string(port);
}

// The addresses of this machine's interfaces, as getifaddrs(3) gives them.
std::vector<asio::ip::address> interface_addresses() {
    std::vector<asio::ip::address> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP)) continue;
        if (entry->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            addresses.push_back(asio::ip::address_v4(ntohl(in->sin_addr.s_addr)));
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* in = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            asio::ip::address_v6::bytes_type bytes;
            std::memcpy(bytes.data(), &in->sin6_addr, bytes.size());
            addresses.push_back(asio::ip::address_v6(bytes, in->sin6_scope_id));
        }
    }
    freeifaddrs(list);
    return addresses;
}

}  // namespace

std::string random_token() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw HostError(std::string("cannot draw a random token: ") + std::strerror(errno));
        got += static_cast<std::size_t>(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0xF]);
    }
    return token;
}

namespace {

constexpr std::size_t token_digits = 32;

bool holds_token(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (text.size() != token_digits) return false;
    for (const char digit : text)
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
    return true;
}

// The token file's name: a 64-bit FNV-1a hash of the panel's absolute path.
std::string token_file_name(const std::string& panel) {
    const std::string path = std::filesystem::absolute(panel).lexically_normal().string();
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const unsigned char byte : path) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = "panel-";
    for (int shift = 60; shift >= 0; shift -= 4) name.push_back(digits[(hash >> shift) & 0xF]);
    return name + ".token";
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// A descriptor that closes itself.
struct Descriptor {
    int number = -1;
    explicit Descriptor(int n) : number(n) {}
    ~Descriptor() {
        if (number >= 0) ::close(number);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Why the token file open at `file` cannot be kept, or empty when it holds a
// token of the user's own, private to them; the token goes to `token`.
std::string refusal_of(int file, std::string& token) {
    struct stat status {};
    if (fstat(file, &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_uid != geteuid()) return "owned by another user";
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return "open to other users (mode " + mode_text(status.st_mode) + ")";
    char bytes[token_digits + 2];
    ssize_t got = 0;
    for (ssize_t n; got < static_cast<ssize_t>(sizeof bytes); got += n) {
        n = ::read(file, bytes + got, sizeof bytes - static_cast<std::size_t>(got));
        if (n < 0 && errno == EINTR)
            n = 0;
        else if (n <= 0)
            break;
    }
    const std::string_view text(bytes, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (!holds_token(text)) return "it does not hold one token";
    token = std::string(text.substr(0, token_digits));
    return {};
}

// The token folder open, made private to the user when it was not; a note
// for what was refused or changed. -1 when the folder cannot be used.
int open_token_folder(const std::string& folder, std::vector<std::string>& notes, bool& exposed) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // A link put in place of the folder is removed, never followed.
        notes.push_back("the token folder " + folder +
                        " was a symbolic link: a private folder replaces it");
        if (::unlink(folder.c_str()) != 0) {
            notes.push_back("cannot remove it (" + std::string(std::strerror(errno)) + ")");
            return -1;
        }
        exposed = true;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        notes.push_back("cannot make the token folder " + folder + " (" + std::strerror(errno) +
                        ")");
        return -1;
    }
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) {
        notes.push_back("the token folder " + folder + " cannot be opened as a folder (" +
                        std::strerror(errno) + ")");
        return -1;
    }
    if (fstat(opened, &status) != 0 || status.st_uid != geteuid()) {
        notes.push_back("the token folder " + folder + " is owned by another user");
        ::close(opened);
        return -1;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        notes.push_back("the token folder " + folder + " was open to other users (mode " +
                        mode_text(status.st_mode) + "): it is made private (0700)");
        if (fchmod(opened, S_IRWXU) != 0) {
            notes.push_back("cannot make it private (" + std::string(std::strerror(errno)) + ")");
            ::close(opened);
            return -1;
        }
        exposed = true;
    }
    return opened;
}

// Writes the token to a new private file in the folder, then puts it in
// place of `name` (a link or other file there is replaced, never followed).
// Gives why it could not, or empty.
std::string write_token(int folder, const std::string& name, const std::string& token) {
    const std::string part = name + "." + random_token().substr(0, 8);
    const int file =
        ::openat(folder, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 S_IRUSR | S_IWUSR);
    if (file < 0) return std::strerror(errno);
    const std::string text = token + "\n";
    const bool written =
        fchmod(file, S_IRUSR | S_IWUSR) == 0 &&
        ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        fsync(file) == 0;
    std::string failure = written ? "" : std::strerror(errno);
    ::close(file);
    if (written && ::renameat(folder, part.c_str(), folder, name.c_str()) != 0)
        failure = std::strerror(errno);
    if (!failure.empty()) ::unlinkat(folder, part.c_str(), 0);
    return failure;
}

}  // namespace

std::string token_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/kestrel-instruments";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/kestrel-instruments";
    return {};
}

PanelToken panel_token(const std::string& panel, bool renew) {
    PanelToken kept;
    const std::string folder_path = token_folder();
    if (folder_path.empty()) {
        kept.token = random_token();
        kept.notes.push_back(
            "no state folder ($XDG_STATE_HOME or $HOME): the token is not kept, and the address "
            "changes with every run");
        return kept;
    }
    bool exposed = false;
    const Descriptor folder(open_token_folder(folder_path, kept.notes, exposed));
    if (folder.number < 0) {
        kept.token = random_token();
        kept.notes.push_back("the token is not kept, and the address changes with every run");
        return kept;
    }
    const std::string name = token_file_name(panel);
    const std::string file_path = folder_path + "/" + name;
    if (!renew && !exposed) {
        const Descriptor file(
            ::openat(folder.number, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        std::string refusal;
        if (file.number >= 0)
            refusal = refusal_of(file.number, kept.token);
        else if (errno == ELOOP)
            refusal = "a symbolic link";
        else if (errno != ENOENT)
            refusal = std::strerror(errno);
        if (file.number >= 0 && refusal.empty()) {
            kept.file = file_path;
            return kept;
        }
        if (!refusal.empty())
            kept.notes.push_back("the token kept in " + file_path + " was refused (" + refusal +
                                 "): a new one replaces it, and the address printed before no "
                                 "longer opens the page");
    } else if (exposed) {
        kept.notes.push_back(
            "the panel's token is made anew: the address printed before no "
            "longer opens the page");
    }
    kept.token = random_token();
    const std::string failure = write_token(folder.number, name, kept.token);
    if (failure.empty())
        kept.file = file_path;
    else
        kept.notes.push_back("cannot keep the token in " + file_path + " (" + failure +
                             "): the address changes with every run");
    return kept;
}

namespace {
class Request;
class Page;
}  // namespace

struct LiveServer::State {
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::thread runner;

    ServerOptions options;
    PageAssets assets;
    asio::ip::address address;
    int port = 0;
    std::vector<std::string> hosts;  // the Host headers taken by their name

    // The io thread's own.
    std::list<std::weak_ptr<Request>>
        waiting;              // connections with no complete request yet, oldest first
    std::size_t sockets = 0;  // WebSockets taken and not yet ended
    std::optional<asio::steady_timer> retry;

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Incoming> incoming;
    std::map<int, std::shared_ptr<Page>> connections;
    // Numbers only go up, so a late message cannot be taken for a newer page's. 0 is not given
    // out: it is what a connection without a number reads as in on_close().
    int next_page = 1;

    void arrive(Incoming message) {
        {
            std::lock_guard lock(mutex);
            // The limit is on the one queue of all pages and spares connected and closed: losing
            // one would leave a page without its welcome, or the session holding the hover and
            // press of a page that left.
            if (incoming.size() >= max_queued_incoming && message.kind == Incoming::Kind::message)
                return;  // a page flooding the server loses its newest
            incoming.push_back(std::move(message));
        }
        arrived.notify_one();
    }

    bool host_is_ours(std::string_view host) const {
        for (const std::string& name : hosts)
            if (host == name) return true;
        if (!address.is_unspecified()) return false;
        // Listening on every address: an IP literal of one of the interfaces.
        const auto colon = host.rfind(':');
        if (colon == std::string_view::npos || host.substr(colon + 1) != std::to_string(port))
            return false;
        std::string_view name = host.substr(0, colon);
        const bool bracketed = name.size() > 2 && name.front() == '[' && name.back() == ']';
        if (bracketed) name = name.substr(1, name.size() - 2);
        boost::system::error_code bad;
        const auto given = asio::ip::make_address(std::string(name), bad);
        if (bad || given.is_unspecified() || given.is_v6() != bracketed ||
            given.to_string() != name)
            return false;
        if (address.is_v4() && !given.is_v4()) return false;  // 0.0.0.0 listens on IPv4 alone
        for (const auto& own : interface_addresses())
            if (own == given) return true;
        return false;
    }
    bool origin_is_ours(std::string_view origin) const {
        constexpr std::string_view scheme = "http://";
        return origin.substr(0, scheme.size()) == scheme &&
               host_is_ours(origin.substr(scheme.size()));
    }
    bool token_given(std::string_view query) const {
        auto given = query_value(query, "token");
        return given && same_secret(*given, options.token);
    }

    void accept();
};

namespace {

std::string at_cap_text() {
    return "This panel is open in " + std::to_string(max_pages) +
           " pages already: close one of them, then load this page again.";
}

// One page's WebSocket and its queue.
class Page : public std::enable_shared_from_this<Page> {
public:
    Page(LiveServer::State& state, beast::tcp_stream stream)
        : state_(state), socket_(std::move(stream)) {}

    int page() const { return page_; }
    bool welcomed = false;  // the caller's own: set by the first message meant for this page alone

    void start(http::request<http::string_body> request) {
        request_ = std::move(request);
        beast::get_lowest_layer(socket_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(request_deadline);
        timeouts.idle_timeout = page_idle_deadline;
        timeouts.keep_alive_pings = true;
        socket_.set_option(timeouts);
        socket_.read_message_max(max_message_bytes);
        socket_.auto_fragment(false);
        socket_.async_accept(request_, [self = shared_from_this()](beast::error_code failed) {
            self->on_accept(failed);
        });
    }

    // The caller's thread.
    void queue(const Outgoing& message) {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        switch (message.kind) {
        case Outgoing::Kind::text:
            texts_.push_back(message.data);
            while (texts_.size() > max_queued_texts) texts_.pop_front();
            break;
        case Outgoing::Kind::picture:
            if (message.gauge == Outgoing::whole_canvas) {
                pictures_.clear();
                whole_ = message.data;
                behind_ = reported_ = false;
            } else if (!behind_) {
                queue_part(message);
            }
            break;
        case Outgoing::Kind::audio:
            audio_.push_back(message.data);
            while (audio_.size() > max_queued_audio) audio_.pop_front();
            break;
        }
        if (!writing_) {
            writing_ = true;
            asio::post(socket_.get_executor(), [self = shared_from_this()] { self->write_next(); });
        }
    }

    // Whether the page has fallen behind since it was last asked: it needs
    // the whole canvas.
    bool newly_behind() {
        std::lock_guard lock(mutex_);
        if (!behind_ || reported_ || ended_) return false;
        reported_ = true;
        return true;
    }

    std::size_t queued_bytes() const {
        std::lock_guard lock(mutex_);
        std::size_t bytes = writing_ ? current_.size() : 0;
        for (const std::string& text : texts_) bytes += text.size();
        if (whole_) bytes += whole_->size();
        for (const auto& [gauge, parts] : pictures_)
            for (const Queued& picture : parts) bytes += picture.data.size();
        for (const std::string& chunk : audio_) bytes += chunk.size();
        return bytes;
    }

private:
    // A picture of a gauge, the whole gauge or the part of it that changed:
    // one that replaces the page's pixels ('P') replaces the queued pictures
    // of the gauge that lie within it; it goes after the others, which still
    // hold pixels the page lacks, as does one drawn over the page's pixels
    // ('D'), which holds only the pixels that changed since the one before. Past
    // max_queued_parts of one gauge the page has fallen behind: its gauge
    // pictures are dropped until the whole canvas comes.
    void queue_part(const Outgoing& message) {
        std::deque<Queued>& parts = pictures_[message.gauge];
        const PictureRect rect = picture_rect(message.data);
        if (!message.data.empty() && message.data.front() == 'P')
            std::erase_if(parts, [&](const Queued& queued) {
                return rect.covers(picture_rect(queued.data));
            });
        parts.push_back({next_picture_++, message.data});
        if (parts.size() > max_queued_parts) {
            pictures_.clear();
            behind_ = true;
        }
    }

    void on_accept(beast::error_code failed) {
        if (failed) return end();
        beast::get_lowest_layer(socket_).socket().set_option(tcp::no_delay(true), failed);
        {
            std::lock_guard lock(state_.mutex);
            page_ = state_.next_page++;
            state_.connections[page_] = shared_from_this();
        }
        state_.arrive({LiveServer::Incoming::Kind::connected, page_, {}});
        read();
    }

    void read() {
        socket_.async_read(received_,
                           [self = shared_from_this()](beast::error_code failed, std::size_t) {
                               self->on_read(failed);
                           });
    }

    void on_read(beast::error_code failed) {
        if (failed) return end();  // closed, broken, or a frame announcing too much
        // The session answers a message it cannot take; a binary one is
        // passed on as what it is not, a JSON object.
        std::string text =
            socket_.got_text() ? beast::buffers_to_string(received_.data()) : "binary";
        received_.consume(received_.size());
        state_.arrive({LiveServer::Incoming::Kind::message, page_, std::move(text)});
        read();
    }

    void write_next() {
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            current_text_ = false;
            if (!texts_.empty()) {
                current_ = std::move(texts_.front());
                texts_.pop_front();
                current_text_ = true;
            } else if (whole_) {
                current_ = std::move(*whole_);
                whole_.reset();
            } else if (!pictures_.empty()) {
                // The oldest first, whatever its gauge: pictures of
                // different gauges (or of the canvas) may overlap.
                auto oldest = pictures_.begin();
                for (auto at = pictures_.begin(); at != pictures_.end(); ++at)
                    if (at->second.front().number < oldest->second.front().number) oldest = at;
                auto& parts = oldest->second;
                current_ = std::move(parts.front().data);
                parts.pop_front();
                if (parts.empty()) pictures_.erase(oldest);
            } else if (!audio_.empty()) {
                current_ = std::move(audio_.front());
                audio_.pop_front();
            } else {
                writing_ = false;
                current_.clear();
                return;
            }
        }
        socket_.text(current_text_);
        socket_.async_write(asio::buffer(current_),
                            [self = shared_from_this()](beast::error_code failed, std::size_t) {
                                if (failed) return self->end();
                                self->write_next();
                            });
    }

    void end() {
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            ended_ = true;
        }
        --state_.sockets;
        beast::error_code ignored;
        beast::get_lowest_layer(socket_).socket().close(ignored);
        if (page_ < 0) return;
        {
            std::lock_guard lock(state_.mutex);
            state_.connections.erase(page_);
        }
        state_.arrive({LiveServer::Incoming::Kind::closed, page_, {}});
    }

    LiveServer::State& state_;
    websocket::stream<beast::tcp_stream> socket_;
    http::request<http::string_body> request_;
    beast::flat_buffer received_;
    int page_ = -1;

    mutable std::mutex mutex_;
    bool ended_ = false;
    bool writing_ = false;
    std::string current_;
    bool current_text_ = false;
    std::deque<std::string> texts_;
    std::optional<std::string> whole_;  // the whole canvas
    struct Queued {
        std::uint64_t number = 0;  // in the order queued
        std::string data;
    };
    std::map<int, std::deque<Queued>> pictures_;  // by gauge, oldest first
    std::uint64_t next_picture_ = 0;
    bool behind_ = false;    // gauge pictures dropped: the whole canvas is due
    bool reported_ = false;  // and the caller has been told
    std::deque<std::string> audio_;
};

// A connection until its one request is answered or taken as a WebSocket.
class Request : public std::enable_shared_from_this<Request> {
public:
    Request(LiveServer::State& state, tcp::socket socket)
        : state_(state), stream_(std::move(socket)) {}

    void start() {
        state_.waiting.push_back(weak_from_this());
        place_ = std::prev(state_.waiting.end());
        listed_ = true;
        parser_.header_limit(static_cast<std::uint32_t>(max_request_head_bytes));
        parser_.body_limit(max_request_body_bytes);
        stream_.expires_after(request_deadline);
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](beast::error_code failed, std::size_t) {
                             self->on_read(failed);
                         });
    }

    // Closes a connection whose request is not complete, for a newer one.
    void drop() {
        unlist();
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

private:
    void unlist() {
        if (!listed_) return;
        state_.waiting.erase(place_);
        listed_ = false;
    }

    void on_read(beast::error_code failed) {
        unlist();
        if (failed) {
            beast::error_code ignored;
            stream_.socket().close(ignored);
            return;
        }
        http::request<http::string_body> request = parser_.release();
        const bool head = request.method() == http::verb::head;
        const std::string_view target(request.target().data(), request.target().size());
        const auto question = target.find('?');
        const std::string_view path = target.substr(0, question);
        const std::string_view query =
            question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
        const auto header = [&](http::field field) {
            const auto value = request[field];
            return std::string_view(value.data(), value.size());
        };
        constexpr const char* plain = "text/plain; charset=utf-8";
        if (request.count(http::field::host) != 1 ||
            !state_.host_is_ours(header(http::field::host)))
            return answer(http::status::forbidden, plain,
                          "Refused: the request names another server in its Host header.\n", head);
        if (websocket::is_upgrade(request)) {
            if (path != "/live")
                return answer(http::status::not_found, plain, "Not here.\n", false);
            if (!state_.origin_is_ours(header(http::field::origin)))
                return answer(http::status::forbidden, plain,
                              "Refused: the socket is taken only from the panel's own page.\n",
                              false);
            if (!state_.token_given(query))
                return answer(http::status::forbidden, plain,
                              "Refused: the socket needs the access token.\n", false);
            if (state_.sockets >= max_pages)
                return answer(http::status::service_unavailable, plain, at_cap_text() + "\n",
                              false);
            ++state_.sockets;
            std::make_shared<Page>(state_, std::move(stream_))->start(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && !head)
            return answer(http::status::method_not_allowed, plain, "Only GET is served here.\n",
                          false);
        const std::string* body = nullptr;
        const char* type = plain;
        std::string page;
        if (path == "/" || path == "/index.html") {
            page = state_.assets.index_html;
            for (std::size_t at = page.find("%TOKEN%"); at != std::string::npos;
                 at = page.find("%TOKEN%", at))
                page.replace(at, 7, state_.options.token);
            body = &page;
            type = "text/html; charset=utf-8";
        } else if (path == "/live.css") {
            body = &state_.assets.live_css;
            type = "text/css; charset=utf-8";
        } else if (path == "/live.js") {
            body = &state_.assets.live_js;
            type = "text/javascript; charset=utf-8";
        }
        if (!body) return answer(http::status::not_found, plain, "Not here.\n", head);
        if (!state_.token_given(query))
            return answer(http::status::forbidden, "text/html; charset=utf-8", refused_page, head);
        if (body == &page && state_.sockets >= max_pages)
            return answer(http::status::service_unavailable, "text/html; charset=utf-8",
                          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kestrel live "
                          "panel</title>"
                          "</head><body><h1>Kestrel live panel</h1><p>" +
                              at_cap_text() + "</p></body></html>\n",
                          head);
        answer(http::status::ok, type, *body, head);
    }

    void answer(http::status status, const char* type, const std::string& body, bool head_only) {
        response_.result(status);
        response_.version(11);
        response_.set(http::field::content_type, type);
        response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        response_.set("X-Frame-Options", "DENY");
        response_.set("Referrer-Policy", "no-referrer");
        response_.set("Content-Security-Policy",
                      "default-src 'self'; img-src 'self' blob: data:; connect-src 'self'; "
                      "frame-ancestors 'none'");
        response_.keep_alive(false);
        if (!head_only) response_.body() = body;
        response_.content_length(body.size());
        stream_.expires_after(answer_deadline);
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    LiveServer::State& state_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
    http::response<http::string_body> response_;
    std::list<std::weak_ptr<Request>>::iterator place_;
    bool listed_ = false;
};

}  // namespace

void LiveServer::State::accept() {
    acceptor.async_accept(io, [this](boost::system::error_code failed, tcp::socket socket) {
        if (failed == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (failed) {  // out of descriptors, say: try again a little later
            retry.emplace(io, std::chrono::milliseconds(50));
            retry->async_wait([this](boost::system::error_code stopped) {
                if (!stopped) accept();
            });
            return;
        }
        while (waiting.size() >= max_waiting_requests) {
            if (auto oldest = waiting.front().lock())
                oldest->drop();
            else
                waiting.pop_front();
        }
        std::make_shared<Request>(*this, std::move(socket))->start();
        accept();
    });
}

LiveServer::LiveServer(const ServerOptions& options, PageAssets assets)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.options = options;
    if (state.options.token.empty()) state.options.token = random_token();
    state.assets = std::move(assets);
    if (options.port < 0 || options.port > 65535)
        throw HostError("a port is a number from 0 to 65535");
    boost::system::error_code failed;
    state.address = asio::ip::make_address(options.address, failed);
    if (failed)
        throw HostError("'" + options.address +
                        "' is not an IP address (the panel listens on an address, "
                        "never a host name)");
    const std::string ports = host_name(state.address, options.port);
    const tcp::endpoint endpoint(state.address, static_cast<unsigned short>(options.port));
    state.acceptor.open(endpoint.protocol(), failed);
    if (!failed) state.acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) state.acceptor.bind(endpoint, failed);
    if (!failed) state.acceptor.listen(asio::socket_base::max_listen_connections, failed);
    if (failed)
        throw HostError("cannot listen on " + ports +
                        " (in use, or not an address of this machine)");
    state.port = state.acceptor.local_endpoint().port();
    const std::string port = std::to_string(state.port);
    state.hosts = {"127.0.0.1:" + port, "localhost:" + port};
    if (!state.address.is_unspecified() && state.address != asio::ip::make_address("127.0.0.1"))
        state.hosts.push_back(host_name(state.address, state.port));
    state.accept();
    state.runner = std::thread([&state] { state.io.run(); });
}

LiveServer::~LiveServer() {
    state_->io.stop();
    state_->runner.join();
    std::lock_guard lock(state_->mutex);
    state_->connections.clear();
}

int LiveServer::port() const { return state_->port; }
const std::string& LiveServer::token() const { return state_->options.token; }

std::string LiveServer::url() const {
    const auto& address = state_->address;
    const std::string shown = address.is_unspecified() ? "127.0.0.1:" + std::to_string(state_->port)
                                                       : host_name(address, state_->port);
    return "http://" + shown + "/?token=" + state_->options.token;
}

std::vector<LiveServer::Incoming> LiveServer::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(state_->mutex);
    // Wakes as soon as something arrives; after a timeout the result is empty. All that has come
    // in is taken at once, in order of arrival.
    state_->arrived.wait_for(lock, wait, [&] { return !state_->incoming.empty(); });
    std::vector<Incoming> taken(std::make_move_iterator(state_->incoming.begin()),
                                std::make_move_iterator(state_->incoming.end()));
    state_->incoming.clear();
    return taken;
}

void LiveServer::send(const std::vector<Outgoing>& messages) {
    std::vector<std::shared_ptr<Page>> pages;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [page, connection] : state_->connections) pages.push_back(connection);
    }
    for (const Outgoing& message : messages)
        for (auto& page : pages) {
            if (message.page == page->page()) page->welcomed = true;
            if ((message.page < 0 && page->welcomed) || message.page == page->page())
                page->queue(message);
        }
}

Watching LiveServer::watching() {
    std::vector<std::shared_ptr<Page>> pages;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [page, connection] : state_->connections) pages.push_back(connection);
    }
    Watching watching{.pages = pages.size()};
    for (auto& page : pages)
        if (page->newly_behind()) watching.behind.push_back(page->page());
    return watching;
}

std::size_t LiveServer::pages() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections.size();
}

std::size_t LiveServer::queued_bytes() const {
    std::vector<std::shared_ptr<Page>> pages;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [page, connection] : state_->connections) pages.push_back(connection);
    }
    std::size_t bytes = 0;
    for (const auto& page : pages) bytes += page->queued_bytes();
    return bytes;
}

}  // namespace kestrel::host::live
