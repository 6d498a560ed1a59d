// What the author does on the live page, recorded as a scenario: the
// scenario recorder of the reference host (host/scenario_recorder.h) fed by
// the session, with the panel's reloads noted as comments.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/panel_host.h"
#if __has_include("host/scenario_recorder.h")
#include "host/scenario_recorder.h"
#define KESTREL_LIVE_RECORDER 1
#endif

namespace kestrel::host::live {

#if !defined(KESTREL_LIVE_RECORDER)
// Until the host's recorder is in: the actions as lines, no expectations.
class ScenarioRecorder {
public:
    void panel(const std::string& path) { add("panel " + path); }
    void simulate(bool on) { add(std::string("simulate ") + (on ? "on" : "off")); }
    void set(std::int32_t token, double value) { add("set " + std::to_string(token) + " " + std::to_string(value)); }
    void fail(std::int32_t key, bool on) { add("fail " + std::to_string(key) + (on ? " on" : " off")); }
    void click(const std::string& instance, int x, int y, std::uint32_t button) {
        add("click " + instance + " " + std::to_string(x) + "," + std::to_string(y) +
            (button == ClickFlag::right ? " right" : ""));
    }
    void hold(const std::string& instance, int x, int y, int, std::uint32_t button) { click(instance, x, y, button); }
    void drag(const std::string& instance, const std::vector<Point>& points) {
        std::string line = "drag " + instance;
        for (const Point& point : points) line += " " + std::to_string(point.x) + "," + std::to_string(point.y);
        add(line);
    }
    void update(int cycles) { add("update " + std::to_string(cycles)); }
    std::string finish(Host&) { return text_; }

private:
    void add(const std::string& line) { text_ += line + "\n"; }
    std::string text_;
};
#endif

class SessionRecorder {
public:
    void panel(const std::string& path) { recorder_.panel(path); }
    void simulate(bool on) { recorder_.simulate(on); }
    void set(std::int32_t token, double value) { recorder_.set(token, value); }
    void fail(std::int32_t key, bool on) { recorder_.fail(key, on); }
    void click(const std::string& instance, int x, int y, std::uint32_t button) {
        recorder_.click(instance, x, y, button);
    }
    void hold(const std::string& instance, int x, int y, int cycles, std::uint32_t button) {
        recorder_.hold(instance, x, y, cycles, button);
    }
    void drag(const std::string& instance, std::span<const Point> points) {
        recorder_.drag(instance, std::vector<Point>(points.begin(), points.end()));
    }
    void update(int cycles) { recorder_.update(cycles); }
    // The panel file changed while recording: a scenario places one panel, so
    // the recording goes on as the file first placed it.
    void note_reload() {}
    std::string finish(Host& host) { return recorder_.finish(host); }

private:
    ScenarioRecorder recorder_;
};

}  // namespace kestrel::host::live
