// The live panel's server on an ephemeral loopback port, asked by a plain
// socket as a browser, another local program or another site's page would.
#include "host/live/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/host_error.h"

namespace {

using namespace kestrel::host::live;
using nlohmann::json;

class Socket {
public:
    explicit Socket(int port, const char* host = "127.0.0.1") {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval wait{.tv_sec = 5, .tv_usec = 0};
        setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, host, &address.sin_addr);
        connected_ =
            ::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(descriptor_); }
    bool connected() const { return connected_; }
    void write(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Reads until `done` says the bytes are enough, the peer closes or 5 s pass.
    template <typename Done>
    std::string read_until(Done done) {
        std::string bytes;
        char buffer[65536];
        while (!done(bytes)) {
            const ssize_t n = ::recv(descriptor_, buffer, sizeof buffer, 0);
            if (n == 0) peer_closed_ = true;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    std::string read_all() {
        return read_until([](const std::string&) { return false; });
    }
    // Whether the peer has closed: what it sent is read and dropped, without
    // waiting.
    bool closed_now() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(descriptor_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) return peer_closed_ = true;
            if (n < 0) return errno == ECONNRESET || errno == EPIPE;
        }
    }
    bool peer_closed() const { return peer_closed_; }
    // Sends no more, as a page does once it has answered a close frame.
    void finish() { ::shutdown(descriptor_, SHUT_WR); }

private:
    int descriptor_ = -1;
    bool connected_ = false;
    bool peer_closed_ = false;
};

// A status of 0 means that no HTTP/1.1 answer came.
struct Answer {
    int status = 0;
    std::string body;
};

Answer parse_answer(const std::string& response) {
    Answer answer;
    // rfind at position 0 tests for the prefix. The prefix is 9 characters long, so "HTTP/1.1 403"
    // gives the three digits 403.
    if (response.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::stoi(response.substr(9, 3));
    const auto body = response.find("\r\n\r\n");
    if (body != std::string::npos) answer.body = response.substr(body + 4);
    return answer;
}

class Server : public testing::Test {
protected:
    LiveServer server{
        {.address = "127.0.0.1", .port = 0, .token = "0123456789abcdef0123456789abcdef"},
        {"<html>page %TOKEN%</html>", "body{}", "'use strict';"}};
    std::string own_host() const { return "127.0.0.1:" + std::to_string(server.port()); }

    Answer get(const std::string& target, const std::string& host,
               const std::string& method = "GET") {
        Socket socket(server.port());
        EXPECT_TRUE(socket.connected());
        socket.write(method + " " + target + " HTTP/1.1\r\nHost: " + host +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return parse_answer(socket.read_all());
    }

    // The WebSocket handshake; the socket stays open when it was accepted.
    std::string upgrade(Socket& socket, const std::string& target, const std::string& origin,
                        std::optional<std::string> host = std::nullopt) {
        socket.write(
            "GET " + target + " HTTP/1.1\r\nHost: " + host.value_or(own_host()) +
            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
            (origin.empty() ? std::string() : "Origin: " + origin + "\r\n") + "\r\n");
        return socket.read_until(
            [](const std::string& bytes) { return bytes.find("\r\n\r\n") != std::string::npos; });
    }
    // An accepted WebSocket, its connection taken.
    std::unique_ptr<Socket> open_page() {
        auto socket = std::make_unique<Socket>(server.port());
        EXPECT_EQ(upgrade(*socket, "/live?token=" + server.token(), "http://" + own_host())
                      .rfind("HTTP/1.1 101", 0),
                  0u);
        return socket;
    }
    // A page accepted and welcomed, as the session welcomes each page: only
    // then does it get what goes to every page. Null when it was not taken.
    std::unique_ptr<Socket> open_welcomed_page() {
        auto socket = open_page();
        auto taken = take_until([](const auto& taken) {
            return std::any_of(taken.begin(), taken.end(), [](const auto& in) {
                return in.kind == LiveServer::Incoming::Kind::connected;
            });
        });
        std::erase_if(
            taken, [](const auto& in) { return in.kind != LiveServer::Incoming::Kind::connected; });
        if (taken.size() != 1) return nullptr;
        server.send({{.kind = Outgoing::Kind::text, .data = "{}", .page = taken[0].page}});
        return socket;
    }
    // What comes from the pages until `done` says it is enough (at most 5 s).
    template <typename Done>
    std::vector<LiveServer::Incoming> take_until(Done done) {
        std::vector<LiveServer::Incoming> taken;
        const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done(taken) && std::chrono::steady_clock::now() < ceiling)
            for (auto& incoming : server.take(std::chrono::milliseconds(50)))
                taken.push_back(std::move(incoming));
        return taken;
    }
};

// The header of a masked frame announcing `length` bytes.
std::string frame_header(int opcode, std::uint64_t length) {
    std::string bytes;
    bytes.push_back(static_cast<char>(0x80 | opcode));
    if (length < 126) {
        bytes.push_back(static_cast<char>(0x80 | length));
    } else if (length <= 0xFFFF) {
        bytes.push_back(static_cast<char>(0x80 | 126));
        bytes.push_back(static_cast<char>(length >> 8));
        bytes.push_back(static_cast<char>(length & 0xFF));
    } else {
        bytes.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    bytes.append("\x12\x34\x56\x78", 4);
    return bytes;
}

// A whole masked frame, as a page sends it.
std::string frame(int opcode, const std::string& payload) {
    std::string bytes = frame_header(opcode, payload.size());
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    for (std::size_t i = 0; i < payload.size(); ++i)
        bytes.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
    return bytes;
}

// This process's resident memory in KiB.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The first frame's payload of `wanted` opcode in what the server sent
// (frames unmasked).
std::optional<std::string> first_frame(const std::string& bytes, int wanted) {
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const int opcode = bytes[at] & 0x0F;
        std::size_t length = static_cast<unsigned char>(bytes[at + 1]) & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            if (at + 4 > bytes.size()) return std::nullopt;
            length = (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                     static_cast<unsigned char>(bytes[at + 3]);
            header = 4;
        } else if (length == 127) {
            if (at + 10 > bytes.size()) return std::nullopt;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | static_cast<unsigned char>(bytes[at + 2 + i]);
            header = 10;
        }
        if (at + header + length > bytes.size()) return std::nullopt;
        if (opcode == wanted) return bytes.substr(at + header, length);
        at += header + length;
    }
    return std::nullopt;
}
std::optional<std::string> first_text(const std::string& bytes) { return first_frame(bytes, 1); }

TEST_F(Server, ServesOnlyItsOwnPagesToRequestsNamingItWithTheToken) {
    const std::string token = "?token=" + server.token();
    // Holds strings because the targets and hosts are put together at run time from the token and
    // port.
    struct Case {
        std::string target, host, method;
        int status;
    };
    const std::string port = std::to_string(server.port());
    // A wrong host or a missing token gives 403 even for a page that exists. 404 and 405 are
    // expected only with both in order. The wrong token differs from the right one in its last
    // character alone.
    const Case cases[] = {
        {"/" + token, own_host(), "GET", 200},
        {"/live.js" + token, "localhost:" + port, "GET", 200},
        {"/live.css" + token, own_host(), "GET", 200},
        {"/" + token, "kestrel.example:" + port, "GET", 403},  // a rebound name
        {"/" + token, "127.0.0.1:1", "GET", 403},
        {"/" + token, "", "GET", 403},
        {"/", own_host(), "GET", 403},
        {"/?token=0123456789abcdef0123456789abcdee", own_host(), "GET", 403},
        {"/live.js", own_host(), "GET", 403},
        {"/../etc/passwd" + token, own_host(), "GET", 404},
        {"/CMakeLists.txt" + token, own_host(), "GET", 404},
        {"/" + token, own_host(), "POST", 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target + " Host: " + c.host);
        EXPECT_EQ(get(c.target, c.host, c.method).status, c.status);
    }
    const Answer page = get("/" + token, own_host());
    // Finding the token after "page " shows that %TOKEN% was replaced in the page served.
    EXPECT_NE(page.body.find("page " + server.token()), std::string::npos);
    const Answer refused = get("/", own_host());
    EXPECT_NE(refused.body.find("Open the address"), std::string::npos);
}

TEST_F(Server, TheSocketIsTakenOnlyFromItsOwnPageWithTheToken) {
    const std::string target = "/live?token=" + server.token();
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string what, target, origin, host, reason;
    };
    const Case refused[] = {
        {"a foreign Origin", target, "http://evil.example", own_host(), "own page"},
        {"no Origin", target, "", own_host(), "own page"},
        {"an Origin of another port", target, "http://127.0.0.1:1", own_host(), "own page"},
        {"no token", "/live", "http://" + own_host(), own_host(), "access token"},
        {"another token", "/live?token=0123456789abcdef0123456789abcdee", "http://" + own_host(),
         own_host(), "access token"},
        {"a rebound name", target, "http://kestrel.example:" + port, "kestrel.example:" + port,
         "Host header"},
        {"a Host of another port", target, "http://" + own_host(), "127.0.0.1:1", "Host header"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Socket socket(server.port());
        const std::string head = upgrade(socket, c.target, c.origin, c.host);
        const Answer answer = parse_answer(head + socket.read_all());
        EXPECT_EQ(answer.status, 403);
        EXPECT_NE(answer.body.find("Refused"), std::string::npos) << answer.body;
        EXPECT_NE(answer.body.find(c.reason), std::string::npos) << answer.body;
    }
    EXPECT_EQ(server.pages(), 0u);
    Socket socket(server.port());
    EXPECT_EQ(upgrade(socket, target, "http://localhost:" + port).rfind("HTTP/1.1 101", 0), 0u);
    auto taken = server.take(std::chrono::milliseconds(2000));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, LiveServer::Incoming::Kind::connected);
}

// Past max_pages the next page is told why it is not served, and a page that
// closes makes room.
TEST_F(Server, SixteenPagesAreServedAndTheNextIsToldWhyNot) {
    std::vector<std::unique_ptr<Socket>> pages;
    for (int i = 0; i < 16; ++i) pages.push_back(open_page());
    take_until([](const auto& taken) { return taken.size() >= 16; });
    EXPECT_EQ(server.pages(), 16u);
    {
        Socket socket(server.port());
        const std::string head =
            upgrade(socket, "/live?token=" + server.token(), "http://" + own_host());
        const Answer answer = parse_answer(head + socket.read_all());
        EXPECT_EQ(answer.status, 503);
        EXPECT_NE(answer.body.find("open in 16 pages already"), std::string::npos) << answer.body;
    }
    const Answer page = get("/?token=" + server.token(), own_host());
    EXPECT_EQ(page.status, 503);
    EXPECT_NE(page.body.find("open in 16 pages already"), std::string::npos) << page.body;
    EXPECT_EQ(get("/live.js?token=" + server.token(), own_host()).status, 200);

    pages.pop_back();
    take_until([&](const auto&) { return server.pages() == 15; });
    ASSERT_EQ(server.pages(), 15u);
    pages.push_back(open_page());
}

// The session behind the real server: a page's bad message is answered with
// an error, and changes nothing.
TEST_F(Server, ABadMessageOverTheSocketIsAnsweredWithAnError) {
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("kestrel-live-server-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream panel(folder / "panel.cfg");
        panel << "[Window00]\nsize_mm=200,200\ngauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n";
    }
    LiveSession session(
        {.module = KESTREL_MODULE, .panel = (folder / "panel.cfg").string(), .audio = false});
    Socket socket(server.port());
    ASSERT_EQ(upgrade(socket, "/live?token=" + server.token(), "http://" + own_host())
                  .rfind("HTTP/1.1 101", 0),
              0u);
    const double airspeed = session.host().variables().get(61);
    const std::string frames[] = {
        frame(1, R"({"type": "set", "token": 61, "value": "fast"})"),
        frame(1, std::string(16 * 1024, '{')),  // as long as a message may be, and not JSON
        frame(2, R"({"type": "set", "token": 61, "value": 300})"),  // binary
    };
    for (const std::string& bytes : frames) {
        socket.write(bytes);
        auto taken = take_until([](const auto& taken) {
            return std::any_of(taken.begin(), taken.end(), [](const auto& in) {
                return in.kind == LiveServer::Incoming::Kind::message;
            });
        });
        std::erase_if(
            taken, [](const auto& in) { return in.kind != LiveServer::Incoming::Kind::message; });
        ASSERT_EQ(taken.size(), 1u);
        server.send(session.handle(taken[0].page, taken[0].text));
        const std::string reply = socket.read_until(
            [](const std::string& bytes) { return first_text(bytes).has_value(); });
        auto text = first_text(reply);
        ASSERT_TRUE(text);
        EXPECT_EQ(json::parse(*text)["type"], "error");
    }
    EXPECT_EQ(session.host().variables().get(61), airspeed);
    std::filesystem::remove_all(folder);
}

// A frame is judged by the length its header announces: past 16 KiB the
// connection is closed (1009, too big) before any of it is read, and nothing
// is kept for it.
TEST_F(Server, AFrameAnnouncingMoreThanSixteenKiBClosesItsSocketFromTheHeader) {
    const std::uint64_t announced[] = {16 * 1024 + 1, 1024 * 1024, 256ull * 1024 * 1024};
    for (const std::uint64_t length : announced) {
        SCOPED_TRACE(length);
        auto page = open_page();
        take_until([](const auto& taken) { return !taken.empty(); });
        const long before = resident_kib();
        page->write(frame_header(1, length) +
                    "{\"type\":");  // the header and a little of the payload
        const std::string bytes = page->read_until(
            [](const std::string& bytes) { return first_frame(bytes, 8).has_value(); });
        const auto close = first_frame(bytes, 8);
        ASSERT_TRUE(close);
        page->finish();
        page->read_all();
        EXPECT_TRUE(page->peer_closed()) << "the connection is still open";
        ASSERT_GE(close->size(), 2u);
        EXPECT_EQ((static_cast<unsigned char>((*close)[0]) << 8) |
                      static_cast<unsigned char>((*close)[1]),
                  1009);
        EXPECT_LT(resident_kib() - before, 16 * 1024) << "KiB grown";
        auto taken = take_until([](const auto& taken) {
            return std::any_of(taken.begin(), taken.end(), [](const auto& in) {
                return in.kind == LiveServer::Incoming::Kind::closed;
            });
        });
        for (const auto& in : taken) EXPECT_NE(in.kind, LiveServer::Incoming::Kind::message);
    }
    // A message of exactly 16 KiB is taken.
    auto page = open_page();
    const std::string largest(16 * 1024, 'x');
    page->write(frame(1, largest));
    auto taken = take_until([](const auto& taken) {
        return std::any_of(taken.begin(), taken.end(), [](const auto& in) {
            return in.kind == LiveServer::Incoming::Kind::message;
        });
    });
    std::erase_if(taken,
                  [](const auto& in) { return in.kind != LiveServer::Incoming::Kind::message; });
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, largest);
}

// A request must be whole within the deadline, however steadily its bytes
// come; connections that never finish one do not keep the owner out.
TEST_F(Server, ARequestTricklingInIsClosedAndSlowConnectionsDoNotKeepTheOwnerOut) {
    {
        Socket trickling(server.port());
        const std::string request = "GET /?token=" + server.token() +
                                    " HTTP/1.1\r\nHost: " + own_host() +
                                    "\r\nX-Padding: " + std::string(4000, 'a');
        const auto start = std::chrono::steady_clock::now();
        bool closed = false;
        for (std::size_t i = 0; i < request.size() && !closed; ++i) {
            trickling.write(request.substr(i, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            closed = trickling.closed_now();
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15))
                break;  // a ceiling
        }
        EXPECT_TRUE(closed) << "a request trickling in a byte every 50 ms was never cut off";
    }
    const std::size_t crowds[] = {64, max_waiting_requests + 64};
    for (const std::size_t crowd : crowds) {
        SCOPED_TRACE(crowd);
        std::vector<std::unique_ptr<Socket>> slow;
        const auto first = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < crowd; ++i) {
            slow.push_back(std::make_unique<Socket>(server.port()));
            ASSERT_TRUE(slow.back()->connected());
            slow.back()->write("GET /?tok");
        }
        const Answer page = get("/?token=" + server.token(), own_host());
        EXPECT_EQ(page.status, 200);
        auto socket = open_page();
        if (crowd > max_waiting_requests) {
            // The oldest were closed for the newest, before their deadline.
            while (!slow.front()->closed_now() &&
                   std::chrono::steady_clock::now() - first < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_LT(std::chrono::steady_clock::now() - first, request_deadline);
        }
    }
}

// Listening on another address takes that address, and on every address any
// of the interfaces' addresses, always as an IP literal.
TEST(ServerAddress, TheHostHeaderMayNameTheAddressListenedOnByNumberOnly) {
    struct Case {
        std::string address;
        std::vector<std::pair<std::string, int>> hosts;  // without the port
    };
    std::vector<std::pair<std::string, int>> interfaces;
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
            (entry->ifa_flags & IFF_UP)) {
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr,
                      text, sizeof text);
            interfaces.push_back({text, 200});
        }
    freeifaddrs(list);
    ASSERT_FALSE(interfaces.empty());
    std::vector<std::pair<std::string, int>> every = interfaces;
    every.insert(every.end(), {{"localhost", 200},
                               {"0.0.0.0", 403},
                               {"192.0.2.1", 403},
                               {"kestrel.example", 403},
                               {"2130706433", 403},
                               {"127.1", 403},
                               {"[::1]", 403}});
    const Case cases[] = {
        {"127.0.0.2",
         {{"127.0.0.2", 200},
          {"127.0.0.1", 200},
          {"localhost", 200},
          {"127.0.0.3", 403},
          {"kestrel.example", 403}}},
        {"0.0.0.0", every},
    };
    for (const Case& c : cases) {
        LiveServer server(
            {.address = c.address, .port = 0, .token = "0123456789abcdef0123456789abcdef"},
            {"<html>page %TOKEN%</html>", "body{}", "'use strict';"});
        for (const auto& [host, status] : c.hosts) {
            SCOPED_TRACE(c.address + " Host: " + host);
            Socket socket(server.port(), c.address == "0.0.0.0" ? "127.0.0.1" : c.address.c_str());
            socket.write("GET /?token=" + server.token() + " HTTP/1.1\r\nHost: " + host + ":" +
                         std::to_string(server.port()) + "\r\nConnection: close\r\n\r\n");
            EXPECT_EQ(parse_answer(socket.read_all()).status, status);
        }
    }
    EXPECT_THROW(LiveServer({.address = "localhost", .port = 0, .token = ""}, {}),
                 kestrel::host::HostError);
}

// A page that never reads does not hold up the caller: sending returns while

// Every binary frame of `bytes`, in order (unmasked, as the server sends).
std::vector<std::string> binary_frames(const std::string& bytes) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const int opcode = bytes[at] & 0x0F;
        std::size_t length = static_cast<unsigned char>(bytes[at + 1]) & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            if (at + 4 > bytes.size()) break;
            length = (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                     static_cast<unsigned char>(bytes[at + 3]);
            header = 4;
        } else if (length == 127) {
            if (at + 10 > bytes.size()) break;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | static_cast<unsigned char>(bytes[at + 2 + i]);
            header = 10;
        }
        if (at + header + length > bytes.size()) break;
        if (opcode == 2) frames.push_back(bytes.substr(at + header, length));
        at += header + length;
    }
    return frames;
}

// A 'P' frame (or another `kind`) of `rect` whose pixels are `marker` (the
// server never looks into them).
std::string picture_frame(int x, int y, int width, int height, const std::string& marker,
                          char kind = 'P') {
    std::string bytes(1, kind);
    for (int field : {x, y, width, height})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(
                static_cast<char>((static_cast<std::uint32_t>(field) >> (8 * i)) & 0xFF));
    return bytes + marker;
}

// A gauge's pictures queued for a page that lags: a part of the gauge goes
// after the whole picture queued before it (which holds pixels the page
// lacks), and a whole picture replaces the parts queued before it; one drawn
// over the page's pixels replaces nothing, as it holds only the pixels that
// changed since the one before; pictures of different gauges go in the order
// they came, as gauges may overlap. The page ends with the newest pixels.
TEST_F(Server, AGaugesPartsAndWholePicturesQueuedForASlowPageEndInTheNewest) {
    struct Case {
        const char* what;
        std::vector<std::string> sent;      // markers, in the order sent
        std::vector<std::string> must_end;  // the markers last received, in order
    };
    const Case cases[] = {
        {"a part after the whole", {"whole-A", "part-B"}, {"whole-A", "part-B"}},
        {"the whole after a part", {"part-B", "whole-C"}, {"whole-C"}},
        {"a part, the whole, a part", {"part-B", "whole-C", "part-D"}, {"whole-C", "part-D"}},
        {"drawn over a part", {"part-B", "over-C"}, {"part-B", "over-C"}},
        {"the whole after one drawn over", {"over-B", "whole-C"}, {"whole-C"}},
        {"another gauge's older part first", {"other-B", "part-C"}, {"other-B", "part-C"}},
    };
    const std::string filler(100000, 'F');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto socket = open_welcomed_page();
        ASSERT_TRUE(socket);
        // Other gauges' pictures first, far more than the socket's buffers
        // hold, so that what follows waits in the queue.
        std::vector<Outgoing> fill;
        for (int gauge = 10; gauge < 60; ++gauge)
            fill.push_back({.kind = Outgoing::Kind::picture,
                            .data = picture_frame(0, 0, 10, 10, filler),
                            .gauge = gauge});
        server.send(fill);
        for (const std::string& marker : c.sent) {
            const bool whole = marker.starts_with("whole");
            const bool over = marker.starts_with("over");
            server.send({{.kind = Outgoing::Kind::picture,
                          .data = whole  ? picture_frame(100, 100, 50, 50, marker)
                                  : over ? picture_frame(100, 100, 50, 50, marker, 'D')
                                         : picture_frame(110, 110, 5, 5, marker),
                          // an overlapping gauge, later in the layout
                          .gauge = marker.starts_with("other") ? 7 : 3}});
        }
        const std::string last = c.sent.back();
        const std::string bytes = socket->read_until(
            [&](const std::string& bytes) { return bytes.find(last) != std::string::npos; });
        std::vector<std::string> received;
        for (const std::string& frame : binary_frames(bytes))
            if (frame.size() > 17 && frame.substr(17).find('F') != 0)
                received.push_back(frame.substr(17));
        ASSERT_GE(received.size(), c.must_end.size());
        const std::vector<std::string> ending(
            received.end() - static_cast<std::ptrdiff_t>(c.must_end.size()), received.end());
        EXPECT_EQ(ending, c.must_end);
    }
}

// its queue stays bounded, by kind of message.
TEST_F(Server, APageThatDoesNotReadNeverBlocksTheSender) {
    struct Case {
        const char* what;
        Outgoing message;
        int count;
        std::size_t bound;  // bytes
        // Whether some of it must still be waiting: a gauge's pictures replace
        // each other in the queue, so the few that go out may all fit in the
        // socket's buffers and leave none waiting.
        bool some_waiting;
    };
    const std::string second(22050 * 4, 'A');  // far more than the socket's buffers hold
    const std::string text(1000, 'T');
    const std::string picture(100000, 'P');
    // 35 MB offered each time: a send that waited for the page would never
    // return, and a queue that kept it all would hold it.
    const Case cases[] = {
        {"audio, a second of it kept",
         {.kind = Outgoing::Kind::audio, .data = second},
         400,
         20 * second.size(),
         true},
        {"texts, the last 256 kept",
         {.kind = Outgoing::Kind::text, .data = text},
         35000,
         258 * text.size(),
         true},
        {"one gauge's pictures, the newest kept",
         {.kind = Outgoing::Kind::picture, .data = picture, .gauge = 3},
         350,
         2 * picture.size(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto socket = open_welcomed_page();
        ASSERT_TRUE(socket);
        for (int i = 0; i < c.count; ++i) server.send({c.message});
        EXPECT_EQ(server.pages(), 1u);
        EXPECT_LE(server.queued_bytes(), c.bound);
        if (c.some_waiting) {
            EXPECT_GT(server.queued_bytes(), 0u);
        }
    }
}

}  // namespace
