// The live panel's server on an ephemeral loopback port, asked by a plain
// socket as a browser, another local program or another site's page would.
#include "host/live/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace kestrel::host::live;
using nlohmann::json;

// A blocking TCP client for the loopback address that knows nothing of HTTP, so a test decides
// each byte the server receives. It owns its descriptor and is passed by reference.
class Socket {
public:
    explicit Socket(int port) {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval wait{.tv_sec = 5, .tv_usec = 0};
        // The limit applies to each recv, so a silent server ends the read and fails the test
        // instead of hanging it.
        setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connection is only recorded here; the caller asks connected().
        connected_ = ::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(descriptor_); }
    bool connected() const { return connected_; }
    void write(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return, where
            // SIGPIPE would end the test process.
            const ssize_t n = ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            // Gives up quietly, because the tests judge the server by what it answers.
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Reads until `done` says the bytes are enough, the peer closes or 5 s pass.
    template <typename Done>
    std::string read_until(Done done) {
        std::string bytes;
        char buffer[65536];
        // done sees everything read so far, so an end mark split over two reads is still found.
        while (!done(bytes)) {
            const ssize_t n = ::recv(descriptor_, buffer, sizeof buffer, 0);
            // 0 means that the peer closed and -1 an error or the timeout; what has arrived is
            // returned in both cases.
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    std::string read_all() {
        // The condition is never met, so the read lasts until the peer closes. That is why get()
        // asks for "Connection: close".
        return read_until([](const std::string&) { return false; });
    }

private:
    int descriptor_ = -1;
    bool connected_ = false;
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

// Each test has its own running server with a known token and tiny pages. The server answers on a
// thread of its own: get() blocks on the reply while the test's thread does nothing else. Messages
// from pages wait until the test calls take().
class Server : public testing::Test {
protected:
    // Port 0 lets the system choose a free port, which port() then reports.
    LiveServer server{{.address = "127.0.0.1", .port = 0, .token = "0123456789abcdef0123456789abcdef"},
                      {"<html>page %TOKEN%</html>", "body{}", "'use strict';"}};
    std::string own_host() const { return "127.0.0.1:" + std::to_string(server.port()); }

    // The connection goes to loopback whatever host says, so a test can name another host in the
    // header alone.
    Answer get(const std::string& target, const std::string& host, const std::string& method = "GET") {
        Socket socket(server.port());
        EXPECT_TRUE(socket.connected());
        socket.write(method + " " + target + " HTTP/1.1\r\nHost: " + host +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return parse_answer(socket.read_all());
    }

    // The WebSocket handshake; the socket stays open when it was accepted.
    std::string upgrade(Socket& socket, const std::string& target, const std::string& origin) {
        // An empty origin leaves the header out altogether, which is not the same as sending it
        // empty.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: " + own_host() +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                     (origin.empty() ? std::string() : "Origin: " + origin + "\r\n") + "\r\n");
        return socket.read_until([](const std::string& bytes) { return bytes.find("\r\n\r\n") != std::string::npos; });
    }
};

// A masked text frame, as a page sends it.
std::string frame(const std::string& text) {
    std::string bytes;
    // 0x81 is the final-fragment bit together with opcode 1, text.
    bytes.push_back(static_cast<char>(0x81));
    // The protocol requires a client to mask its frames; a fixed mask keeps the bytes the same
    // from run to run.
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (text.size() < 126) {
        // 0x80 is the mask bit, and a length below 126 fits beside it: a text of 5 characters
        // gives 0x85.
        bytes.push_back(static_cast<char>(0x80 | text.size()));
    } else {
        // 126 announces a 16-bit length, high byte first, so 300 is written as 0x01 0x2C. This
        // form reaches up to 65535 bytes.
        bytes.push_back(static_cast<char>(0x80 | 126));
        bytes.push_back(static_cast<char>(text.size() >> 8));
        bytes.push_back(static_cast<char>(text.size() & 0xFF));
    }
    bytes.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < text.size(); ++i) bytes.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    return bytes;
}

// The first text frame's payload in what the server sent (frames unmasked).
std::optional<std::string> first_text(const std::string& bytes) {
    std::size_t at = 0;
    // A frame needs at least its two header bytes before its length can be read.
    while (at + 2 <= bytes.size()) {
        const int opcode = bytes[at] & 0x0F;
        std::size_t length = static_cast<unsigned char>(bytes[at + 1]) & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            // A frame that is cut short gives nullopt, which read_until takes as a sign to go on
            // reading.
            if (at + 4 > bytes.size()) return std::nullopt;
            // char may be signed, so without the casts a byte such as 0xC8 would turn negative and
            // spoil the length.
            length = (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
            header = 4;
        } else if (length == 127) {
            if (at + 10 > bytes.size()) return std::nullopt;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[at + 2 + i]);
            header = 10;
        }
        if (at + header + length > bytes.size()) return std::nullopt;
        if (opcode == 1) return bytes.substr(at + header, length);
        // Skips a complete frame of another kind, such as a binary one, and looks at the next.
        at += header + length;
    }
    return std::nullopt;
}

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
    {
        Socket socket(server.port());
        // npos means that the answer does not begin with 101, so a refusal of any status passes,
        // as does a closed connection.
        EXPECT_EQ(upgrade(socket, target, "http://evil.example").rfind("HTTP/1.1 101", 0), std::string::npos);
    }
    {
        Socket socket(server.port());
        EXPECT_EQ(upgrade(socket, target, "").rfind("HTTP/1.1 101", 0), std::string::npos);
    }
    {
        Socket socket(server.port());
        EXPECT_EQ(upgrade(socket, "/live", "http://" + own_host()).rfind("HTTP/1.1 101", 0), std::string::npos);
    }
    // None of the three refused handshakes may count as a page.
    EXPECT_EQ(server.pages(), 0u);
    Socket socket(server.port());
    EXPECT_EQ(upgrade(socket, target, "http://localhost:" + std::to_string(server.port())).rfind("HTTP/1.1 101", 0),
              0u);
    // The wait leaves the server time to pass on the connection after its handshake reply has
    // reached the socket.
    auto taken = server.take(std::chrono::milliseconds(2000));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, LiveServer::Incoming::Kind::connected);
}

// The session behind the real server: a page's bad message is answered with
// an error, and changes nothing.
TEST_F(Server, ABadMessageOverTheSocketIsAnsweredWithAnError) {
    const auto folder = std::filesystem::temp_directory_path() / "kestrel-live-server-test";
    std::filesystem::create_directories(folder);
    {
        std::ofstream panel(folder / "panel.cfg");
        panel << "[Window00]\nsize_mm=200,200\ngauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n";
    }
    // The test does the main loop's work by hand: take() from the server, handle() in the session,
    // send() back.
    LiveSession session({.module = KESTREL_MODULE, .panel = (folder / "panel.cfg").string(), .audio = false});
    Socket socket(server.port());
    ASSERT_EQ(upgrade(socket, "/live?token=" + server.token(), "http://" + own_host()).rfind("HTTP/1.1 101", 0), 0u);
    const double airspeed = session.host().variables().get(61);
    const std::string messages[] = {
        R"({"type": "set", "token": 61, "value": "fast"})",
        std::string(max_message_bytes + 10, '{'),
    };
    for (const std::string& message : messages) {
        socket.write(frame(message));
        std::vector<LiveServer::Incoming> taken;
        // Waits up to 50 times 100 ms. The connected notice comes before the first message and is
        // passed over, because only messages are kept.
        for (int i = 0; i < 50 && taken.empty(); ++i) {
            for (auto& incoming : server.take(std::chrono::milliseconds(100)))
                if (incoming.kind == LiveServer::Incoming::Kind::message) taken.push_back(std::move(incoming));
        }
        ASSERT_EQ(taken.size(), 1u);
        // The reply goes to the page number that came with the message.
        server.send(session.handle(taken[0].page, taken[0].text));
        // The reply may arrive in pieces, so reading goes on until a whole text frame is there.
        const std::string reply = socket.read_until([](const std::string& bytes) { return first_text(bytes).has_value(); });
        auto text = first_text(reply);
        ASSERT_TRUE(text);
        EXPECT_EQ(json::parse(*text)["type"], "error");
    }
    EXPECT_EQ(session.host().variables().get(61), airspeed);
    std::filesystem::remove_all(folder);
}

// A page that never reads does not hold up the caller: sending returns while
// its queue stays bounded.
TEST_F(Server, APageThatDoesNotReadNeverBlocksTheSender) {
    Socket socket(server.port());
    ASSERT_EQ(upgrade(socket, "/live?token=" + server.token(), "http://" + own_host()).rfind("HTTP/1.1 101", 0), 0u);
    auto taken = server.take(std::chrono::milliseconds(2000));
    ASSERT_EQ(taken.size(), 1u);
    server.send({{.kind = Outgoing::Kind::text, .data = "{}", .page = taken[0].page}});  // its welcome
    // 88,200 bytes a message, so the 400 below make 35,280,000.
    const std::string second(22050 * 4, 'A');  // far more than the socket's buffers hold
    // 35 MB offered: a send that waited for the page would never return.
    for (int i = 0; i < 400; ++i) server.send({{.kind = Outgoing::Kind::audio, .data = second}});
    // The page is still connected: falling behind must not get it dropped.
    EXPECT_EQ(server.pages(), 1u);
}

}  // namespace
