// The pictures the renderer is held to: the cockpit panel
// (examples/panels/kestrel_cockpit.cfg) at a few states by day and by night,
// and the trainer's panel (examples/panels/kestrel_trainer.cfg) on a
// 1024 x 768 screen with its pop-ups and texture shown, by day and by night,
// drawn as kestrel-host render draws them, and the contact sheet's pictures of
// every gauge, drawn as kestrel-host sheet draws them. preview_reference
// writes them into tests/render/reference/; the picture comparison test
// draws them again and holds the renderer to them.
#pragma once

#include <string>
#include <vector>

namespace kestrel::test {

struct CockpitState {
    std::string file;                   // NAME.png
    std::vector<std::string> settings;  // TOKEN=VALUE, as for render --set
    bool night = false;
    bool show_areas = false;
    std::string panel{};                   // a panel beside the cockpit's; empty: the cockpit
    std::vector<std::string> arguments{};  // more of render's options
};

const std::vector<CockpitState>& cockpit_states();

// Draws every reference picture into `folder`: the cockpit's states as
// cockpit_*.png and the sheet's pictures under sheet/. Returns the files
// written, relative to `folder`. Throws HostError.
std::vector<std::string> draw_reference_pictures(const std::string& folder,
                                                 const std::string& module,
                                                 const std::string& panel);

}  // namespace kestrel::test
