// From a click sent by the page to the clicked gauge's picture read by the
// page, step by step, with the cockpit panel (examples/panels/
// kestrel_cockpit.cfg) and the simulated aircraft, over a loopback WebSocket
// to the live panel's server:
//   arrival  the press and release written by the page, taken by the server
//            and handled by the session (the area's routine, the aircraft)
//   update   the update cycle that sees the click
//   draw     the frame drawn after it (the changed gauges alone)
//   encode   the clicked gauge's rectangle cut out as PNG
//   send     the picture queued, written and read whole by the page
// The wait for the next cycle (kestrel-host serve runs one every 1/18 s, so
// from 0 to 55.6 ms) comes before the update and is not measured here. Each
// step's mean is a counter (microseconds), with its share of their sum.
//
//   ClickToPicture/com1_drum     COM1's whole-MHz drum, up then down
//   ClickToPicture/light_switch  the taxi light switch, on then off
#include "click_benchmarks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/live/live_session.h"
#include "host/live/server.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/panel_renderer.h"
#include "host/render/png_file.h"

namespace kestrel::bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using host::live::LiveServer;
using host::live::LiveSession;
using host::live::Outgoing;
using clock_type = std::chrono::steady_clock;

struct Target {
    const char* gauge;
    std::array<kestrel::Point, 2> points;  // clicked in turn
};

// The page: a WebSocket to the server from the server's own origin.
class Page {
public:
    explicit Page(const LiveServer& server) {
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        asio::ip::tcp::resolver resolver(io_);
        asio::connect(socket_.next_layer(),
                      resolver.resolve("127.0.0.1", std::to_string(server.port())));
        // As a browser's socket: each message goes out as it is written.
        socket_.next_layer().set_option(asio::ip::tcp::no_delay(true));
        socket_.set_option(beast::websocket::stream_base::decorator(
            [host](beast::websocket::request_type& request) {
                request.set(beast::http::field::origin, "http://" + host);
            }));
        socket_.handshake(host, "/live?token=" + server.token());
    }
    void write(const std::string& text) {
        socket_.text(true);
        socket_.write(asio::buffer(text));
    }
    // Reads messages until a binary one; gives its size.
    std::size_t read_picture() {
        for (;;) {
            buffer_.clear();
            const std::size_t size = socket_.read(buffer_);
            if (socket_.got_binary()) return size;
        }
    }
    void read_text() {
        while (buffer_.clear(), socket_.read(buffer_), !socket_.got_text()) {
        }
    }

private:
    asio::io_context io_;
    beast::websocket::stream<asio::ip::tcp::socket> socket_{io_};
    beast::flat_buffer buffer_;
};

double microseconds(clock_type::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void click_to_picture(benchmark::State& state, Target target) {
    LiveSession session(
        {.module = KESTREL_MODULE, .panel = KESTREL_DEMO_PANEL, .simulate = true, .audio = false});
    for (int i = 0; i < 3; ++i) (void)session.cycle();  // drawn once: the page's points are known
    LiveServer server({.address = "127.0.0.1", .port = 0, .token = ""}, {"", "", ""});
    Page page(server);
    int page_number = -1;
    while (page_number < 0)
        for (const auto& incoming : server.take(std::chrono::milliseconds(1000)))
            if (incoming.kind == LiveServer::Incoming::Kind::connected) page_number = incoming.page;
    server.send({{.kind = Outgoing::Kind::text, .data = "{}", .page = page_number}});
    page.read_text();

    host::Host& host = session.host();
    const host::PanelLayout& layout = session.layout();
    host::render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    host::render::FontLibrary fonts;
    host::render::PanelRenderer renderer(bitmaps, fonts);
    (void)renderer.draw(host, layout);
    const host::render::PanelGeometry geometry =
        host::render::panel_geometry(host, layout, bitmaps);
    int index = -1;
    for (std::size_t i = 0; i < layout.gauges.size(); ++i)
        if (layout.gauges[i].instance == target.gauge) index = static_cast<int>(i);
    if (index < 0) throw std::runtime_error("the cockpit has no such gauge");
    const host::render::CanvasRect rect = geometry.gauges[static_cast<std::size_t>(index)];

    std::array<double, 5> spent{};  // arrival, update, draw, encode, send
    std::size_t turn = 0, changed = 0;
    for (auto _ : state) {
        const kestrel::Point at = target.points[turn++ % target.points.size()];
        const auto start = clock_type::now();
        page.write(
            nlohmann::json{{"type", "press"}, {"gauge", target.gauge}, {"x", at.x}, {"y", at.y}}
                .dump());
        page.write(R"({"type":"release"})");
        for (int handled = 0; handled < 2;)
            for (const auto& incoming : server.take(std::chrono::milliseconds(1000)))
                if (incoming.kind == LiveServer::Incoming::Kind::message) {
                    (void)session.handle(incoming.page, incoming.text);
                    ++handled;
                }
        const auto arrived = clock_type::now();
        host.update();
        const auto updated = clock_type::now();
        const host::render::Image& canvas = renderer.draw(host, layout);
        changed += renderer.last_frame().gauges_changed;
        const auto drawn = clock_type::now();
        std::string bytes(17, 'P');
        bytes += host::render::encode_png(canvas, rect.x, rect.y, rect.width, rect.height);
        const auto encoded = clock_type::now();
        server.send({{.kind = Outgoing::Kind::picture,
                      .data = std::move(bytes),
                      .gauge = index,
                      .page = page_number}});
        benchmark::DoNotOptimize(page.read_picture());
        const auto sent = clock_type::now();
        const clock_type::time_point marks[] = {start, arrived, updated, drawn, encoded, sent};
        for (std::size_t step = 0; step < spent.size(); ++step)
            spent[step] += microseconds(marks[step + 1] - marks[step]);
        state.SetIterationTime(std::chrono::duration<double>(sent - start).count());
    }
    const auto iterations = static_cast<double>(state.iterations());
    double total = 0;
    for (const double step : spent) total += step;
    const char* names[] = {"arrival", "update", "draw", "encode", "send"};
    for (std::size_t step = 0; step < spent.size(); ++step) {
        state.counters[std::string(names[step]) + "_us"] = spent[step] / iterations;
        state.counters[std::string(names[step]) + "_%"] = total > 0 ? 100 * spent[step] / total : 0;
    }
    state.counters["gauges_changed"] = static_cast<double>(changed) / iterations;
}

}  // namespace

void register_click_benchmarks() {
    benchmark::RegisterBenchmark("ClickToPicture/com1_drum", click_to_picture,
                                 Target{"Radio_COM1", {{{65, 41}, {65, 62}}}})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ClickToPicture/light_switch", click_to_picture,
                                 Target{"Taxi_Light_Switch", {{{20, 20}, {20, 20}}}})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace kestrel::bench
