// What the live panel's session sends a page cycle after cycle with the
// cockpit panel: a gauge's picture only when its pixels changed, cut to the
// changed ones, the page's canvas pasted from them always the session's; no
// silence; nothing drawn for nobody; a new page's canvas for it alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "host/render/image.h"
#include "host/render/png_file.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    long long area() const { return static_cast<long long>(width) * height; }
};

std::int32_t field(const std::string& data, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    return static_cast<std::int32_t>(word);
}

Rect rect_of(const Outgoing& picture) {
    return {field(picture.data, 1), field(picture.data, 5), field(picture.data, 9),
            field(picture.data, 13)};
}

// A page as live.js is: the pictures meant for it pasted at their place.
class Page {
public:
    explicit Page(int number) : number_(number) {}

    // Pastes what `out` holds for this page; each picture's rectangle and
    // whether it is a gauge's goes to `seen` with the pixels it replaced.
    struct Pasted {
        Rect rect;
        int gauge = -1;
        render::Image before;  // the page's pixels of the rectangle before
        render::Image after;
    };
    std::vector<Pasted> take(const std::vector<Outgoing>& out) {
        std::vector<Pasted> pasted;
        for (const Outgoing& message : out) {
            if (message.kind != Outgoing::Kind::picture) continue;
            if (message.page >= 0 && message.page != number_) continue;
            const Rect rect = rect_of(message);
            render::Image picture = decode(message.data.substr(17));
            EXPECT_EQ(picture.width(), rect.width);
            EXPECT_EQ(picture.height(), rect.height);
            if (message.gauge == Outgoing::whole_canvas)
                canvas_ = render::Image(rect.width, rect.height);
            render::Image before(rect.width, rect.height);
            for (int y = 0; y < rect.height; ++y)
                for (int x = 0; x < rect.width; ++x) {
                    if (!canvas_.contains(rect.x + x, rect.y + y)) {
                        ADD_FAILURE() << "a picture outside the canvas";
                        return pasted;
                    }
                    before.at(x, y) = canvas_.at(rect.x + x, rect.y + y);
                    // 'D' is drawn over: its see-through pixels leave the
                    // page's, and any other must be opaque to replace them.
                    const render::Rgba pixel = picture.at(x, y);
                    if (message.data[0] == 'D' && pixel.a != 255) {
                        EXPECT_EQ(pixel.a, 0) << "a pixel drawn over that neither keeps nor "
                                                 "replaces the page's";
                        picture.at(x, y) = before.at(x, y);
                        continue;
                    }
                    canvas_.at(rect.x + x, rect.y + y) = pixel;
                }
            if (message.data[0] == 'D') ++drawn_over_;
            pasted.push_back({rect, message.gauge, std::move(before), std::move(picture)});
        }
        return pasted;
    }
    const render::Image& canvas() const { return canvas_; }
    int drawn_over() const { return drawn_over_; }

private:
    render::Image decode(const std::string& png) {
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                           ("kestrel-traffic-" + std::to_string(getpid()) + "-" +
                                            std::to_string(number_) + ".png");
        {
            std::ofstream stream(file, std::ios::binary | std::ios::trunc);
            stream << png;
        }
        render::Image image = render::read_png(file.string());
        std::filesystem::remove(file);
        return image;
    }

    int number_;
    render::Image canvas_;
    int drawn_over_ = 0;
};

bool same(const render::Image& a, const render::Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

// Whether a row (or column) of a pasted picture changed a pixel of the page.
bool row_changed(const Page::Pasted& p, int y) {
    for (int x = 0; x < p.rect.width; ++x)
        if (!(p.before.at(x, y) == p.after.at(x, y))) return true;
    return false;
}
bool column_changed(const Page::Pasted& p, int x) {
    for (int y = 0; y < p.rect.height; ++y)
        if (!(p.before.at(x, y) == p.after.at(x, y))) return true;
    return false;
}

std::size_t bytes_of(const std::vector<Outgoing>& out) {
    std::size_t bytes = 0;
    for (const Outgoing& message : out) bytes += message.data.size();
    return bytes;
}

std::vector<Rect> gauge_rects(const std::vector<Outgoing>& welcome) {
    std::vector<Rect> rects;
    for (const Outgoing& message : welcome) {
        if (message.kind != Outgoing::Kind::text) continue;
        const json parsed = json::parse(message.data);
        if (parsed["type"] != "layout") continue;
        for (const json& gauge : parsed["gauges"])
            rects.push_back(gauge.contains("rect") ? Rect{gauge["rect"][0], gauge["rect"][1],
                                                          gauge["rect"][2], gauge["rect"][3]}
                                                   : Rect{});
    }
    return rects;
}

int gauge_index(const std::vector<Outgoing>& welcome, std::string_view name) {
    for (const Outgoing& message : welcome) {
        if (message.kind != Outgoing::Kind::text) continue;
        const json parsed = json::parse(message.data);
        if (parsed["type"] != "layout") continue;
        for (std::size_t i = 0; i < parsed["gauges"].size(); ++i)
            if (parsed["gauges"][i]["name"] == name) return static_cast<int>(i);
    }
    return -1;
}

void set(LiveSession& session, std::int32_t token, double value) {
    (void)session.handle(1, json{{"type", "set"}, {"token", token}, {"value", value}}.dump());
}

// The engine started as the aircraft starts it: battery, generator, mixture
// and propeller forward, throttle closed, both magnetos, two seconds of the
// starter, then four to settle at idle.
void start_engine(LiveSession& session) {
    for (std::int32_t token : {759, 761, 560, 559, 399, 400}) set(session, token, 1);
    set(session, 558, 0);
    set(session, 401, 1);
    for (int i = 0; i < 2 * cycles_per_second; ++i) (void)session.cycle();
    set(session, 401, 0);
    for (int i = 0; i < 4 * cycles_per_second; ++i) (void)session.cycle();
}

std::unique_ptr<LiveSession> cockpit(bool simulate) {
    return std::make_unique<LiveSession>(
        SessionOptions{.module = KESTREL_MODULE, .panel = KESTREL_COCKPIT, .simulate = simulate});
}

TEST(Traffic, APageCanvasPastedFromThePicturesIsTheSessionsAndEachPictureIsTight) {
    struct Case {
        const char* what;
        bool simulate;
        bool engine;
        bool swing_airspeed;        // a new airspeed before every cycle
        std::size_t budget;         // bytes over the five seconds, all messages (the
                                    // targets: 40 kB/s parked, 150 kB/s idling)
        const char* partial_gauge;  // a gauge whose pictures must be smaller than it
    };
    const Case cases[] = {
        {"parked, the clock running", true, false, false, 200'000, nullptr},
        {"the engine idling", true, true, false, 750'000, nullptr},
        {"the airspeed needle swinging", false, false, true, 1'000'000, "Airspeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = cockpit(c.simulate);
        Page page(1);
        (void)session->cycle();  // the panel's geometry, for the layout
        if (c.engine) start_engine(*session);
        const std::vector<Outgoing> welcome = session->welcome(1);
        (void)session->handle(1, R"({"type":"audio","on":true})");
        const std::vector<Rect> rects = gauge_rects(welcome);
        (void)page.take(session->cycle());
        ASSERT_TRUE(session->canvas());
        ASSERT_TRUE(same(page.canvas(), *session->canvas()));
        const int partial = c.partial_gauge ? gauge_index(welcome, c.partial_gauge) : -1;
        std::size_t bytes = 0, partial_seen = 0;
        for (int cycle = 0; cycle < 5 * cycles_per_second; ++cycle) {
            if (c.swing_airspeed)
                session->host().variables().set(token::indicated_airspeed_knots,
                                                60 + 3 * (cycle % 40));
            const std::vector<Outgoing> out = session->cycle();
            bytes += bytes_of(out);
            for (const Page::Pasted& p : page.take(out)) {
                ASSERT_GE(p.gauge, 0) << "the whole canvas again at cycle " << cycle;
                ASSERT_LT(static_cast<std::size_t>(p.gauge), rects.size());
                const Rect& gauge = rects[static_cast<std::size_t>(p.gauge)];
                EXPECT_TRUE(p.rect.x >= gauge.x && p.rect.y >= gauge.y &&
                            p.rect.x + p.rect.width <= gauge.x + gauge.width &&
                            p.rect.y + p.rect.height <= gauge.y + gauge.height);
                // Every edge of it holds a pixel that changed: nothing unchanged is sent.
                EXPECT_TRUE(row_changed(p, 0) && row_changed(p, p.rect.height - 1) &&
                            column_changed(p, 0) && column_changed(p, p.rect.width - 1))
                    << "gauge " << p.gauge << " at cycle " << cycle;
                if (p.gauge == partial) {
                    ++partial_seen;
                    EXPECT_LT(p.rect.area(), gauge.area());
                }
            }
            ASSERT_TRUE(same(page.canvas(), *session->canvas())) << "cycle " << cycle;
        }
        EXPECT_LT(bytes, c.budget);
        // A needle's sweep changes few pixels of its slim rectangles: they go
        // drawn over the page's.
        EXPECT_GT(page.drawn_over(), 0);
        if (partial >= 0) {
            EXPECT_GT(partial_seen, 0u);
        }
    }
}

// Sound goes out once the page asks for it, and then only what is not silence.
TEST(Traffic, SoundGoesOutWhenAskedAndNotSilent) {
    auto session = cockpit(true);
    (void)session->welcome(1);
    auto click = [&] {
        (void)session->handle(1, R"({"type":"press","gauge":"Avionics_Switch","x":22,"y":22})");
        (void)session->handle(1, R"({"type":"release"})");
    };
    auto audio_bytes = [&](int cycles) {
        std::size_t bytes = 0;
        for (int i = 0; i < cycles; ++i)
            for (const Outgoing& message : session->cycle())
                if (message.kind == Outgoing::Kind::audio) {
                    EXPECT_EQ(message.data[0], 'A');
                    // One cycle's mix: 22050 / 18 frames, two 16-bit channels.
                    EXPECT_EQ(message.data.size(), 1u + 1225u * 4u);
                    bytes += message.data.size();
                }
        return bytes;
    };
    click();
    EXPECT_EQ(audio_bytes(cycles_per_second), 0u);  // not asked for
    (void)session->handle(1, R"({"type":"audio","on":true})");
    EXPECT_EQ(audio_bytes(2 * cycles_per_second), 0u);  // silence
    click();
    EXPECT_GT(audio_bytes(cycles_per_second), 0u);
    EXPECT_EQ(audio_bytes(2 * cycles_per_second), 0u);  // and silence again after it
}

TEST(Traffic, NothingIsDrawnForNobodyAndTheFirstPageGetsTheWholeCanvas) {
    auto session = cockpit(true);
    (void)session->cycle({.pages = 0});
    const std::uint64_t drawn = session->frames_drawn();
    const double clock = session->host().variables().get(557);
    for (int i = 0; i < cycles_per_second; ++i) {
        for (const Outgoing& message : session->cycle({.pages = 0}))
            EXPECT_NE(message.kind, Outgoing::Kind::picture);
    }
    EXPECT_EQ(session->frames_drawn(), drawn);
    EXPECT_NE(session->host().variables().get(557), clock);  // the updates ran
    (void)session->welcome(1);
    Page page(1);
    const auto pasted = page.take(session->cycle({.pages = 1}));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].gauge, -1);
    EXPECT_EQ(session->frames_drawn(), drawn + 1);
    EXPECT_TRUE(same(page.canvas(), *session->canvas()));
}

// A panel placed again (its file saved, an edit) is drawn again whole, but
// the pages get only the pixels that changed, and end with the session's canvas.
TEST(Traffic, APanelPlacedAgainSendsWhatChangedNotTheWholeCanvas) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                         ("kestrel-traffic-reload-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path panel = folder / "panel.cfg";
    auto write = [&](int x, const char* second) {
        std::ofstream file(panel, std::ios::trunc);
        file << "[Window00]\nsize_mm=600,300\n"
                "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n"
                "gauge01=Kestrel_Instr!"
             << second << ", " << x << ", 10\n";
    };
    write(300, "Taxi_Light_Switch");
    auto session = std::make_unique<LiveSession>(
        SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .audio = false});
    (void)session->cycle();
    (void)session->welcome(1);
    Page page(1);
    for (int i = 0; i < 3; ++i) (void)page.take(session->cycle());
    // Moved, and another gauge in place of the one that was there.
    write(400, "Beacon_Light_Switch");
    std::filesystem::last_write_time(
        panel, std::filesystem::last_write_time(panel) + std::chrono::seconds(2));
    session->check_panel_file();
    const std::vector<Outgoing> out = session->cycle();
    std::size_t pixels = 0;
    int parts = 0;
    for (const Page::Pasted& p : page.take(out)) {
        EXPECT_EQ(p.gauge, Outgoing::canvas_part) << "the whole canvas, or a gauge's part";
        pixels += static_cast<std::size_t>(p.rect.area());
        ++parts;
    }
    EXPECT_GT(parts, 0);
    ASSERT_TRUE(session->canvas());
    EXPECT_LT(pixels, static_cast<std::size_t>(session->canvas()->width()) *
                          session->canvas()->height() / 2);
    EXPECT_TRUE(same(page.canvas(), *session->canvas()));
    // What a fresh load of the saved file draws.
    LiveSession fresh(
        SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .audio = false});
    (void)fresh.cycle();
    ASSERT_TRUE(fresh.canvas());
    EXPECT_TRUE(same(*fresh.canvas(), *session->canvas()));
    session.reset();
    std::filesystem::remove_all(folder);
}

TEST(Traffic, TheWholeCanvasGoesOnlyToThePageThatNeedsIt) {
    struct Case {
        const char* what;
        bool second_page;  // else page 1 reported fallen behind
    };
    for (const Case& c :
         {Case{"a second page welcomed", true}, Case{"a page fallen behind", false}}) {
        SCOPED_TRACE(c.what);
        auto session = cockpit(true);
        (void)session->welcome(1);
        Page first(1), second(2);
        for (int i = 0; i < 3; ++i) (void)first.take(session->cycle({.pages = 1}));
        Watching watching{.pages = 1};
        if (c.second_page) {
            (void)session->welcome(2);
            watching.pages = 2;
        } else {
            watching.behind = {1};
        }
        const int owed = c.second_page ? 2 : 1;
        const std::vector<Outgoing> out = session->cycle(watching);
        int wholes = 0;
        for (const Outgoing& message : out)
            if (message.kind == Outgoing::Kind::picture && message.gauge < 0) {
                ++wholes;
                EXPECT_EQ(message.page, owed);
            }
        EXPECT_EQ(wholes, 1);
        (void)first.take(out);
        if (c.second_page) (void)second.take(out);
        for (int i = 0; i < cycles_per_second; ++i) {
            const std::vector<Outgoing> next = session->cycle({.pages = 2});
            for (const Outgoing& message : next) {
                if (message.kind == Outgoing::Kind::picture) {
                    EXPECT_GE(message.gauge, 0);
                }
            }
            (void)first.take(next);
            if (c.second_page) (void)second.take(next);
        }
        EXPECT_TRUE(same(first.canvas(), *session->canvas()));
        if (c.second_page) {
            EXPECT_TRUE(same(second.canvas(), *session->canvas()));
        }
    }
}

}  // namespace
