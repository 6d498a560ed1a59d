// The module's gauges driven through the reference host: the view icons'
// clicks, the placards' tooltips, and every gauge's life on a panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

TEST(ModuleGauges, ViewIconsSendTheirEventThroughTheHostAlone) {
    struct IconCase {
        const char* gauge;
        std::uint32_t event;
    };
    const IconCase cases[] = {
        {"Map_Toggle", event::map_window_toggle},
        {"Kneeboard_Toggle", event::kneeboard_toggle},
        {"ATC_Toggle", event::atc_window_toggle},
    };
    for (const IconCase& icon : cases) {
        SCOPED_TRACE(icon.gauge);
        Host host(KESTREL_MODULE);
        host.place(icon.gauge);
        host.update();
        host.take_events();
        EXPECT_TRUE(host.click(icon.gauge, 8, 8));
        EXPECT_EQ(host.take_events(), (std::vector<SentEvent>{{.id = icon.event, .value = 0}}));
        EXPECT_TRUE(host.panel_toggles().empty());
    }
}

TEST(ModuleGauges, PlacardsNameThemselvesInTheirTooltips) {
    struct PlacardCase {
        const char* gauge;
        const char* tooltip;
    };
    const PlacardCase cases[] = {
        {"Take_Off_Placard_VC", "Take-Off placard"},
        {"Landing_Placard_VC", "Landing placard"},
    };
    for (const PlacardCase& placard : cases) {
        SCOPED_TRACE(placard.gauge);
        Host host(KESTREL_MODULE);
        host.place(placard.gauge);
        host.update();
        EXPECT_EQ(host.tooltip(placard.gauge, 8, 8), placard.tooltip);
        EXPECT_EQ(host.tooltip(placard.gauge, 100, 150), placard.tooltip);
    }
}

// Every gauge of the catalogue, placed twice, updated and removed, reads its
// mouse areas cleanly and reaches the host only during the host's calls.
TEST(ModuleGauges, EveryGaugeLivesThroughAPanelWithoutStrayServiceCalls) {
    Host host(KESTREL_MODULE);
    std::vector<std::string> names;
    for (GaugeHeader* gauge : host.module().gauges()) names.push_back(gauge->name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GaugeInstance& first = host.place(name);
        host.place(name);
        host.update(3);
        EXPECT_EQ(first.updates, 3u);
        for (const ElementDisplay& element : first.elements) EXPECT_TRUE(element.computed);
        EXPECT_EQ(first.areas.problem, "");
        host.remove(name);
        host.remove(name + "#2");
    }
    EXPECT_TRUE(host.instances().empty());
    EXPECT_EQ(host.stray_service_calls(), 0);
}

// A tooltip or help id the host has no text for would show as "Text 0x...".
TEST(ModuleGauges, EveryTextIdAGaugeNamesHasAHostText) {
    Host host(KESTREL_MODULE);
    for (GaugeHeader* gauge : host.module().gauges()) {
        SCOPED_TRACE(gauge->name);
        for (MouseArea* area = gauge->mouse_areas; area && area->kind != AreaKind::end; ++area) {
            bool names_host_text = area->kind == AreaKind::parent ||
                                   (area->kind == AreaKind::tooltip && !area->routine.format);
            if (!names_host_text || area->text_id == 0) continue;
            EXPECT_FALSE(host_text(area->text_id).starts_with("Text 0x"))
                << "no host text for 0x" << std::hex << area->text_id;
        }
    }
}

}  // namespace
