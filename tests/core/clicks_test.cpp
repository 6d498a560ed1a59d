// Clicks on Every_Kind (its areas are listed at the top of the fixture): which
// area takes a click, what is sent, and where the routine is told the pointer
// is; and the area-list reader on lists that are well formed and on lists
// that are not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/mouse.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using Events = std::vector<SentEvent>;

class HostClicks : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    GaugeInstance& gauge = host.place("Every_Kind");

    void SetUp() override { host.take_events(); }

    // The events one click sent; `taken` tells whether an area took it.
    Events click(int x, int y, std::uint32_t button = ClickFlag::left, bool taken = true) {
        EXPECT_EQ(host.click("Every_Kind", x, y, button), taken) << "at " << x << "," << y;
        return host.take_events();
    }
};

TEST_F(HostClicks, EventAreaSendsItsEventThroughTheHostAlone) {
    EXPECT_EQ(click(15, 15), (Events{{.id = 0x10001, .value = 0}}));
}

TEST_F(HostClicks, AreaBoxesIncludeTheirFirstPixelsAndEndBeforeTheirWidth) {
    struct EdgeCase {
        int x, y;
        bool inside;
    };
    // The event area is (10, 10, 20, 20).
    const EdgeCase cases[] = {{10, 10, true},  {29, 29, true}, {29, 10, true}, {9, 15, false},
                              {30, 15, false}, {15, 9, false}, {15, 30, false}};
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE("at " + std::to_string(edge.x) + "," + std::to_string(edge.y));
        Events expected;
        if (edge.inside) expected.push_back({.id = 0x10001, .value = 0});
        EXPECT_EQ(click(edge.x, edge.y, ClickFlag::left, edge.inside), expected);
    }
}

TEST_F(HostClicks, RoutineAreaSendsOnlyWhatItsRoutineSends) {
    // The routine reports the button and the point relative to (40, 10).
    EXPECT_EQ(click(45, 12, ClickFlag::left), (Events{{.id = 0x10002, .value = 5002}}));
    EXPECT_EQ(click(59, 29, ClickFlag::right), (Events{{.id = 0x10003, .value = 19019}}));
}

TEST_F(HostClicks, AnAreaTakesOnlyTheButtonsItNames) {
    EXPECT_EQ(click(15, 15, ClickFlag::right, false), Events{});
    EXPECT_EQ(click(125, 125, ClickFlag::right, false), Events{})
        << "the nested areas are left-only";
}

TEST_F(HostClicks, NestedAreaGetsPointRelativeToItsBox) {
    // Group (100, 100), its area (10, 10): the area starts at (110, 110).
    EXPECT_EQ(click(115, 117), (Events{{.id = 0x10004, .value = 5007}}));
    EXPECT_EQ(click(110, 110), (Events{{.id = 0x10004, .value = 0}}));
}

TEST_F(HostClicks, OverlappingSiblingsTheLaterWins) {
    struct OverlapCase {
        int x, y;
        SentEvent sent;
    };
    // (110, 110, 20, 20) routine, then (120, 120, 20, 20) event 0x10005.
    const OverlapCase cases[] = {
        {112, 112, {.id = 0x10004, .value = 2002}},  // only the earlier
        {125, 125, {.id = 0x10005, .value = 0}},     // both: the later
        {129, 120, {.id = 0x10005, .value = 0}},
        {135, 135, {.id = 0x10005, .value = 0}},  // only the later
    };
    for (const OverlapCase& overlap : cases) {
        SCOPED_TRACE("at " + std::to_string(overlap.x) + "," + std::to_string(overlap.y));
        EXPECT_EQ(click(overlap.x, overlap.y), Events{overlap.sent});
    }
}

TEST_F(HostClicks, NoAreaUnderThePointerTakesNothingAndSendsNothing) {
    struct MissCase {
        int x, y;
    };
    // Outside every click area: in the whole gauge only, inside a group but
    // off its areas, in groups without areas, and off the gauge.
    const MissCase cases[] = {{5, 5},    {35, 15},  {150, 150}, {105, 105},
                              {10, 160}, {60, 160}, {-1, -1},   {-5, 15}};
    for (const MissCase& miss : cases) {
        SCOPED_TRACE("at " + std::to_string(miss.x) + "," + std::to_string(miss.y));
        EXPECT_EQ(click(miss.x, miss.y, ClickFlag::left, false), Events{});
        EXPECT_EQ(click(miss.x, miss.y, ClickFlag::right, false), Events{});
    }
}

TEST_F(HostClicks, EveryInstanceTakesItsOwnClicks) {
    host.place("Every_Kind");
    host.take_events();
    EXPECT_TRUE(host.click("Every_Kind#2", 45, 12));
    EXPECT_EQ(host.take_events(), (Events{{.id = 0x10002, .value = 5002}}));
}

// ---- The area-list reader

// The area whose box covers (x, y) for a left click, as an entry number of
// `list`; -1 for none.
int area_at(const AreaTree& tree, const std::vector<MouseArea>& list, int x, int y) {
    const AreaNode* node = child_at(tree, x, y, ClickFlag::left);
    return node ? static_cast<int>(node->area - list.data()) : -1;
}

TEST(MouseAreaList, BoxesAreRelativeToTheEnclosingGroup) {
    std::vector<MouseArea> list = {
        area::whole_gauge(),
        area::group(100, 100, 60, 60),
        area::event(10, 10, 20, 20, Cursor::hand, ClickFlag::left, 1),  // 2: (110, 110)
        area::close(),
        area::group(10, 10, 50, 50),
        area::group(0, 0, 0, 0),                                    // all of (10, 10, 50, 50)
        area::event(5, 5, 5, 5, Cursor::hand, ClickFlag::left, 2),  // 6: (15, 15)
        area::close(),
        area::close(),
        area::close(),
        area::end(),
    };
    AreaTree tree = read_areas(list.data(), list.size());
    EXPECT_EQ(tree.problem, "");
    EXPECT_EQ(tree.groups.size(), 4u);
    EXPECT_EQ(tree.children.size(), 2u);
    EXPECT_EQ(area_at(tree, list, 110, 110), 2);
    EXPECT_EQ(area_at(tree, list, 129, 129), 2);
    EXPECT_EQ(area_at(tree, list, 15, 15), 6);
    EXPECT_EQ(area_at(tree, list, 19, 19), 6);
    EXPECT_EQ(area_at(tree, list, 10, 10), -1);
    EXPECT_EQ(area_at(tree, list, 5, 5), -1);
}

TEST(MouseAreaList, TheDeeperAreaWinsOverAnEarlierShallowerOne) {
    std::vector<MouseArea> list = {
        area::whole_gauge(),
        area::group(0, 0, 50, 50),
        area::event(0, 0, 50, 50, Cursor::hand, ClickFlag::left, 1),  // 2: deeper
        area::close(),
        area::event(0, 0, 50, 50, Cursor::hand, ClickFlag::left, 2),  // 4: later, shallower
        area::close(),
        area::end(),
    };
    AreaTree tree = read_areas(list.data(), list.size());
    EXPECT_EQ(area_at(tree, list, 20, 20), 2);
}

struct MalformedList {
    const char* what;
    std::vector<MouseArea> list;
};

TEST(MouseAreaList, AMalformedListIsReadAsFarAsItGoesAndTheProblemNoted) {
    const MouseArea inner = area::event(10, 10, 10, 10, Cursor::hand, ClickFlag::left, 1);
    const MalformedList cases[] = {
        {"no end entry within the entries allowed",
         {area::whole_gauge(), inner, area::close(), area::whole_gauge(), area::close(),
          area::whole_gauge(), area::close()}},
        {"a close with no open group",
         {area::whole_gauge(), inner, area::close(), area::close(), area::end()}},
        {"a group never closed", {area::whole_gauge(), inner, area::end()}},
        {"an area outside every group", {inner, area::whole_gauge(), area::close(), area::end()}},
        {"an unknown kind",
         {area::whole_gauge(), inner, MouseArea{.kind = static_cast<AreaKind>(9)}, area::close(),
          area::end()}},
        {"nothing but a close", {area::close()}},
    };
    for (const MalformedList& malformed : cases) {
        SCOPED_TRACE(malformed.what);
        std::vector<MouseArea> list = malformed.list;
        AreaTree tree = read_areas(list.data(), list.size());
        EXPECT_NE(tree.problem, "");
        if (list.front().kind == AreaKind::parent) {
            EXPECT_EQ(area_at(tree, list, 15, 15), 1) << "the areas before the fault stay usable";
        }
    }
}

TEST(MouseAreaList, AMissingListIsNotedAndTakesNoClicks) {
    AreaTree tree = read_areas(nullptr);
    EXPECT_NE(tree.problem, "");
    EXPECT_EQ(child_at(tree, 0, 0, ClickFlag::left), nullptr);
    EXPECT_EQ(tooltip_group_at(tree, 0, 0), nullptr);
}

}  // namespace
