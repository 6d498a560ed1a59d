// What each element kind shows after an update of Every_Kind (its element
// numbers, tokens and failure keys are listed at the top of the fixture), and
// what failures do to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// How far apart two angles are, turns aside, signed.
double angle_gap(double angle, double expected) { return std::remainder(angle - expected, 360.0); }

class EveryKindDisplay : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    GaugeInstance& gauge = host.place("Every_Kind");

    const ElementDisplay& shown(int number) { return gauge.elements.at(number - 1); }
    const ElementDisplay& after_update(int token, double value, int number) {
        host.variables().set(token, value);
        host.update();
        return shown(number);
    }
};

struct TreeCase {
    std::int32_t bitmap;
    int depth;
};

void expect_tree(const GaugeInstance& gauge, const std::vector<TreeCase>& expected) {
    ASSERT_EQ(gauge.elements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        EXPECT_EQ(gauge.elements[i].element->bitmap, expected[i].bitmap);
        EXPECT_EQ(gauge.elements[i].depth, expected[i].depth);
    }
}

TEST(ElementNumbers, CountTheTreeDepthFirstFromTheTopElement) {
    Host host(KESTREL_FIXTURE_MODULE);
    expect_tree(host.place("Every_Kind"), {{100, 1},
                                           {110, 2},
                                           {120, 2},
                                           {-1, 2},
                                           {130, 2},
                                           {200, 2},
                                           {210, 2},
                                           {220, 2},
                                           {230, 2},
                                           {240, 2},
                                           {250, 2}});
    // 1 trunk, 2 branch, 3 the branch's leaf, 4 the second branch.
    expect_tree(host.place("Nested_Tree"), {{300, 1}, {310, 2}, {311, 3}, {320, 2}});
}

TEST_F(EveryKindDisplay, NothingIsComputedBeforeTheFirstUpdate) {
    for (const ElementDisplay& element : gauge.elements) EXPECT_FALSE(element.computed);
    host.update();
    for (const ElementDisplay& element : gauge.elements) EXPECT_TRUE(element.computed);
}

TEST_F(EveryKindDisplay, AnUnsetTokenShowsAsZero) {
    host.update();
    EXPECT_EQ(shown(2).value, 0);
    EXPECT_NEAR(angle_gap(shown(2).angle, 270), 0, 1e-9) << shown(2).angle;
    EXPECT_EQ(shown(6).image, 0);
    EXPECT_EQ(shown(4).text, "0\xB0");
}

struct ValueCase {
    double value;
    double expected;
};

// The dial's table: 0 points up, 50 right, 100 down, about the pivot.
TEST_F(EveryKindDisplay, NeedleFollowsItsTable) {
    const ValueCase cases[] = {
        {0, 270},   {50, 0},    {100, 90}, {25, 315},  // 25: half way, clockwise
        {75, 45},   {150, 180},                        // beyond the end at the last two's rate
        {-50, 180},                                    // before the start at the first two's rate
    };
    for (const ValueCase& needle : cases) {
        SCOPED_TRACE("value " + std::to_string(needle.value));
        const ElementDisplay& dial = after_update(10, needle.value, 2);
        EXPECT_EQ(dial.value, needle.value);
        EXPECT_NEAR(angle_gap(dial.angle, needle.expected), 0, 1e-9) << dial.angle;
    }
}

TEST_F(EveryKindDisplay, NeedleWithoutATableShowsItsValueAsTheAngle) {
    for (double value : {0.0, 123.5, -30.0, 270.0}) {
        SCOPED_TRACE("value " + std::to_string(value));
        const ElementDisplay& marker = after_update(11, value, 3);
        EXPECT_EQ(marker.value, value);
        EXPECT_NEAR(angle_gap(marker.angle, value), 0, 1e-9) << marker.angle;
    }
}

struct ImageCase {
    double value;
    int image;  // -1: no image, nothing drawn
};

void expect_image(const ElementDisplay& icon, int image) {
    EXPECT_EQ(icon.image, image);
    EXPECT_EQ(icon.hidden, image < 0);
}

// Element 6: three images, factor 1.
TEST_F(EveryKindDisplay, IconShowsTheWholePartOfItsValueAmongItsImages) {
    const ImageCase cases[] = {
        {0, 0},   {1, 1},     {2, 2}, {1.7, 1}, {0.99, 0},  // the whole part
        {-1, -1}, {-0.5, -1},                               // negative: none
        {3, -1},  {7, -1},                                  // past the last image: none
    };
    for (const ImageCase& icon : cases) {
        SCOPED_TRACE("value " + std::to_string(icon.value));
        expect_image(after_update(14, icon.value, 6), icon.image);
    }
}

// Element 7: one image and factor 0, a lamp that is always lit.
TEST_F(EveryKindDisplay, SingleImageIconWithFactorZeroAlwaysShowsImageZero) {
    for (double value : {0.0, 1.0, 5.0, 250.5}) {
        SCOPED_TRACE("value " + std::to_string(value));
        expect_image(after_update(15, value, 7), 0);
    }
}

// Element 8 has no source token: its callback's result is the value.
TEST_F(EveryKindDisplay, IconCallbackResultChoosesTheImage) {
    const ImageCase cases[] = {{3, 3}, {0, 0}, {2.5, 2}, {4, -1}, {-1, -1}};
    for (const ImageCase& icon : cases) {
        SCOPED_TRACE("value " + std::to_string(icon.value));
        const ElementDisplay& chosen = after_update(16, icon.value, 8);
        EXPECT_EQ(chosen.value, icon.value);
        expect_image(chosen, icon.image);
    }
}

struct TextCase {
    double value;
    const char* text;  // Windows-1252
};

// Element 4 writes token 12 as an integer followed by a degree sign (0xB0),
// at most 5 characters.
TEST_F(EveryKindDisplay, StringShowsWhatItsCallbackWroteWithinItsLength) {
    const TextCase cases[] = {
        {42.7, "42\xB0"},
        {-5, "-5\xB0"},
        {1234, "1234\xB0"},
        {123456, "12345"},  // the buffer holds 5 characters and the terminator
    };
    for (const TextCase& string : cases) {
        SCOPED_TRACE("value " + std::to_string(string.value));
        const ElementDisplay& readout = after_update(12, string.value, 4);
        EXPECT_EQ(readout.text, string.text);
        EXPECT_EQ(readout.value, string.value);
    }
}

TEST_F(EveryKindDisplay, StringTextIsRewrittenEachUpdate) {
    after_update(12, 1234, 4);
    EXPECT_EQ(after_update(12, 7, 4).text, "7\xB0") << "no characters of the longer text remain";
}

TEST_F(EveryKindDisplay, SliderAxesShowTheirSources) {
    const ElementDisplay& slider = after_update(13, 7, 5);
    EXPECT_TRUE(slider.x.driven);
    EXPECT_EQ(slider.x.value, 7);
    EXPECT_FALSE(slider.y.driven);
    EXPECT_EQ(slider.y.value, 0);
}

// Element 9's y axis goes through a callback that halves token 17.
TEST_F(EveryKindDisplay, MovingImageAxisShowsItsCallbackResult) {
    const ElementDisplay& drum = after_update(17, 8, 9);
    EXPECT_TRUE(drum.y.driven);
    EXPECT_EQ(drum.y.value, 4);
    EXPECT_FALSE(drum.x.driven);
    EXPECT_EQ(after_update(17, -3, 9).y.value, -1.5);
}

// Element 10: x token 19 scale 1, rotation token 18 scale 0.5.
TEST_F(EveryKindDisplay, SpriteRotatesByItsScaledRotationValue) {
    host.variables().set(19, 12);
    const ElementDisplay& ball = after_update(18, 90, 10);
    EXPECT_TRUE(ball.x.driven);
    EXPECT_EQ(ball.x.value, 12);
    EXPECT_FALSE(ball.y.driven);
    EXPECT_TRUE(ball.rotation.driven);
    EXPECT_EQ(ball.rotation.value, 90);
    EXPECT_NEAR(ball.angle, 45, 1e-9);
}

TEST_F(EveryKindDisplay, ImageFlagsAreTheElementsOwn) {
    struct FlagCase {
        int number;
        std::uint32_t flags;
    };
    const FlagCase cases[] = {
        {1, ImageFlag::standard},
        {2, ImageFlag::standard | ImageFlag::moves},
        {6, ImageFlag::standard | ImageFlag::light_emitting},
        {9, ImageFlag::standard | ImageFlag::moves},
        {10, ImageFlag::standard | ImageFlag::moves},
    };
    host.update();
    for (const FlagCase& element : cases) {
        SCOPED_TRACE("element " + std::to_string(element.number));
        EXPECT_EQ(shown(element.number).flags, element.flags);
    }
}

// ---- Failures

TEST_F(EveryKindDisplay, FreezeKeepsWhatTheNeedleShowedBeforeTheFailure) {
    after_update(10, 50, 2);
    host.set_failure(3, true);
    const ElementDisplay& dial = after_update(10, 100, 2);
    EXPECT_EQ(dial.failure_action, FailureAction::freeze);
    EXPECT_NEAR(angle_gap(dial.angle, 0), 0, 1e-9) << dial.angle;
    EXPECT_EQ(dial.value, 50);
    host.set_failure(3, false);
    host.update();
    EXPECT_EQ(shown(2).failure_action, FailureAction::none);
    EXPECT_NEAR(angle_gap(shown(2).angle, 90), 0, 1e-9) << shown(2).angle;
}

TEST_F(EveryKindDisplay, ZeroShowsTheIconsImageZero) {
    after_update(14, 2, 6);
    host.set_failure(5, true);
    host.update();
    EXPECT_EQ(shown(6).failure_action, FailureAction::zero);
    expect_image(shown(6), 0);
    host.set_failure(5, false);
    host.update();
    expect_image(shown(6), 2);
}

TEST_F(EveryKindDisplay, HideHidesOnlyTheElementThatListsTheKey) {
    struct HideCase {
        std::int32_t key;
        int number;
    };
    const HideCase cases[] = {{4, 4}, {6, 11}};
    for (const HideCase& failure : cases) {
        SCOPED_TRACE("failure " + std::to_string(failure.key));
        host.set_failure(failure.key, true);
        host.update();
        for (const ElementDisplay& element : gauge.elements) {
            const bool failed = &element == &shown(failure.number);
            EXPECT_EQ(element.hidden, failed) << "element " << (&element - &gauge.elements[0] + 1);
            EXPECT_EQ(element.failure_action, failed ? FailureAction::hide : FailureAction::none);
        }
        host.set_failure(failure.key, false);
        host.update();
        EXPECT_FALSE(shown(failure.number).hidden);
    }
}

// What an element shows, as far as a failure can change it: a needle's angle
// (turns aside), a string's text, a slider's x, an icon's image, a moving
// image's y, a sprite's x and angle; "hidden" when nothing is drawn.
struct Look {
    bool hidden = false;
    double first = 0;
    double second = 0;
    std::string text{};
};

Look look_of(const ElementDisplay& shown) {
    if (shown.hidden) return {.hidden = true};
    switch (shown.element->kind) {
    case ElementKind::needle:
        return {.first = std::remainder(shown.angle, 360.0)};
    case ElementKind::string:
        return {.text = shown.text};
    case ElementKind::slider:
        return {.first = shown.x.value};
    case ElementKind::icon:
        return {.first = static_cast<double>(shown.image)};
    case ElementKind::moving_image:
        return {.first = shown.y.value};
    case ElementKind::sprite:
        return {.first = shown.x.value, .second = shown.angle};
    case ElementKind::static_image:
        break;
    }
    return {};
}

void expect_look(const Look& shown, const Look& expected) {
    EXPECT_EQ(shown.hidden, expected.hidden);
    EXPECT_NEAR(shown.first, expected.first, 1e-9);
    EXPECT_NEAR(shown.second, expected.second, 1e-9);
    EXPECT_EQ(shown.text, expected.text);
}

// Every kind lists keys 30 (none), 31 (freeze), 32 (zero) and 33 (hide). Each
// element is updated with its "before" values, the failure is switched on, and
// it is updated with its "now" values.
TEST_F(EveryKindDisplay, EachFailureActionOnEveryKind) {
    struct Setting {
        std::int32_t token;
        double before, now;
    };
    struct KindCase {
        const char* kind;
        int number;
        std::vector<Setting> settings;
        Look before, now, zeroed;
    };
    const KindCase kinds[] = {
        {"needle", 2, {{10, 50, 100}}, {.first = 0}, {.first = 90}, {.first = -90}},
        {"string", 4, {{12, 7, 42}}, {.text = "7\xB0"}, {.text = "42\xB0"}, {.text = "42\xB0"}},
        {"slider", 5, {{13, 3, 7}}, {.first = 3}, {.first = 7}, {.first = 0}},
        {"icon", 6, {{14, 1, 2}}, {.first = 1}, {.first = 2}, {.first = 0}},
        {"moving image", 9, {{17, 4, 8}}, {.first = 2}, {.first = 4}, {.first = 0}},
        {"sprite",
         10,
         {{19, 3, 12}, {18, 20, 90}},
         {.first = 3, .second = 10},
         {.first = 12, .second = 45},
         {.first = 0, .second = 0}},
        {"static image", 11, {}, {}, {}, {}},
    };
    struct ActionCase {
        std::int32_t key;
        std::int32_t action;
    };
    const ActionCase actions[] = {{30, FailureAction::none},
                                  {31, FailureAction::freeze},
                                  {32, FailureAction::zero},
                                  {33, FailureAction::hide}};
    for (const KindCase& kind : kinds) {
        for (const ActionCase& failure : actions) {
            SCOPED_TRACE(std::string(kind.kind) + ", failure " + std::to_string(failure.key));
            Host fresh(KESTREL_FIXTURE_MODULE);
            GaugeInstance& placed = fresh.place("Every_Kind");
            for (const Setting& setting : kind.settings)
                fresh.variables().set(setting.token, setting.before);
            fresh.update();
            fresh.set_failure(failure.key, true);
            for (const Setting& setting : kind.settings)
                fresh.variables().set(setting.token, setting.now);
            fresh.update(2);
            const ElementDisplay& shown = placed.elements.at(kind.number - 1);
            EXPECT_EQ(shown.failure_action, failure.action);
            const Look expected = failure.action == FailureAction::freeze ? kind.before
                                  : failure.action == FailureAction::zero ? kind.zeroed
                                  : failure.action == FailureAction::hide ? Look{.hidden = true}
                                                                          : kind.now;
            expect_look(look_of(shown), expected);
            fresh.set_failure(failure.key, false);
            fresh.update();
            expect_look(look_of(shown), kind.now);
        }
    }
}

// Keys 30 to 34 stand in each list in the order 32 zero, 30 none, 34 (a code
// the host does not know), 33 hide, 31 freeze: neither the first nor the last
// active record decides, but the strongest.
TEST_F(EveryKindDisplay, OfSeveralActiveFailuresTheStrongestActionApplies) {
    struct CombinationCase {
        std::vector<std::int32_t> keys;
        std::int32_t action;
    };
    const CombinationCase cases[] = {
        {{}, FailureAction::none},
        {{30}, FailureAction::none},
        {{34}, FailureAction::none},
        {{30, 31}, FailureAction::freeze},
        {{30, 32}, FailureAction::zero},
        {{30, 33}, FailureAction::hide},
        {{31, 32}, FailureAction::zero},
        {{31, 33}, FailureAction::hide},
        {{32, 33}, FailureAction::hide},
        {{31, 34}, FailureAction::freeze},
        {{33, 34}, FailureAction::hide},
        {{30, 31, 34}, FailureAction::freeze},
        {{30, 31, 32, 34}, FailureAction::zero},
        {{30, 31, 32, 33, 34}, FailureAction::hide},
    };
    const int listing[] = {2, 4, 5, 6, 9, 10, 11};
    for (const CombinationCase& combination : cases) {
        std::string keys;
        for (std::int32_t key : combination.keys) keys += " " + std::to_string(key);
        SCOPED_TRACE("failures" + keys);
        for (std::int32_t key : combination.keys) host.set_failure(key, true);
        host.update();
        for (int number : listing) {
            EXPECT_EQ(shown(number).failure_action, combination.action) << "element " << number;
            EXPECT_EQ(shown(number).hidden, combination.action == FailureAction::hide)
                << "element " << number;
        }
        for (std::int32_t key : combination.keys) host.set_failure(key, false);
        host.update();  // a freeze in the next case keeps what this one shows
    }
}

TEST_F(EveryKindDisplay, AFailureNoElementListsChangesNothing) {
    host.variables().set(14, 1);
    host.set_failure(99, true);
    host.update();
    EXPECT_TRUE(host.failure_active(99));
    for (const ElementDisplay& element : gauge.elements) {
        EXPECT_FALSE(element.hidden) << element.element->bitmap;
        EXPECT_EQ(element.failure_action, FailureAction::none);
    }
    EXPECT_EQ(shown(6).image, 1);
}

// ---- What the host resolves when the gauge is placed

// The host reads each source through the slot it found at installation and
// each needle through the scale it made then; a gauge that points an element
// at another token or another table is followed all the same.
TEST_F(EveryKindDisplay, AnElementTheGaugeRepointsFollowsItsNewTokenAndTable) {
    auto* dial = reinterpret_cast<NeedleElement*>(shown(2).element);
    NonlinearityEntry reversed[] = {{.x = 100, .y = 180, .value = 0},
                                    {.x = 100, .y = 20, .value = 100}};
    NonlinearityEntry* const table = dial->table;
    host.variables().set(10, 50);
    host.variables().set(40, 0);
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 0), 0, 1e-9);

    dial->source.token = 40;  // a token nothing had read before
    host.update();
    EXPECT_EQ(shown(2).value, 0);
    EXPECT_NEAR(angle_gap(shown(2).angle, 270), 0, 1e-9) << shown(2).angle;
    host.variables().set(40, 100);
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 90), 0, 1e-9) << shown(2).angle;

    dial->table = reversed;
    dial->table_entries = 2;
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 270), 0, 1e-9) << shown(2).angle;
    dial->table_entries = 1;
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 90), 0, 1e-9) << shown(2).angle;

    dial->source.token = 10;
    dial->table = table;
    dial->table_entries = 3;
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 0), 0, 1e-9) << shown(2).angle;
}

// The scale made at installation is not the table's once the gauge writes
// into the table: the needle follows the entries as they are, for the same
// value as before.
TEST_F(EveryKindDisplay, ANeedleFollowsTheEntriesTheGaugeWritesIntoItsTable) {
    NonlinearityEntry* const table = reinterpret_cast<NeedleElement*>(shown(2).element)->table;
    const NonlinearityEntry last = table[2];
    struct Step {
        const char* what;
        NonlinearityEntry last;
        double angle;
    };
    const Step steps[] = {
        {"as declared: 100 down", last, 90},
        {"100 moved to the left", {.x = 20, .y = 100, .value = 100}, 180},
        // 100 is now a third of the way from 50 (right) to 200 (left).
        {"the left point made 200", {.x = 20, .y = 100, .value = 200}, 60},
        {"as declared again", last, 90},
    };
    host.variables().set(10, 100);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        table[2] = step.last;
        host.update();
        EXPECT_EQ(shown(2).value, 100);
        EXPECT_NEAR(angle_gap(shown(2).angle, step.angle), 0, 1e-9) << shown(2).angle;
    }
}

// The dial lists failure 3 (freeze) and keys 30 to 34; a gauge that points
// it at another list, writes into that list or takes it away is followed on
// the next update.
TEST_F(EveryKindDisplay, AFailureListTheGaugeRepointsOrRewritesIsFollowed) {
    Element* const dial = shown(2).element;
    FailureRecord on_40[] = {{.key = 40, .action = FailureAction::hide}, {}};
    host.variables().set(10, 50);
    host.set_failure(40, true);
    host.update();
    EXPECT_EQ(shown(2).failure_action, FailureAction::none) << "the dial does not list 40";

    dial->failures = on_40;
    host.update();
    EXPECT_EQ(shown(2).failure_action, FailureAction::hide);
    EXPECT_TRUE(shown(2).hidden);

    on_40[0].action = FailureAction::zero;
    host.update();
    EXPECT_EQ(shown(2).failure_action, FailureAction::zero);
    EXPECT_FALSE(shown(2).hidden);
    EXPECT_NEAR(angle_gap(shown(2).angle, 270), 0, 1e-9) << "drawn as for 0: " << shown(2).angle;

    dial->failures = nullptr;
    host.update();
    EXPECT_EQ(shown(2).failure_action, FailureAction::none);
    EXPECT_NEAR(angle_gap(shown(2).angle, 0), 0, 1e-9) << shown(2).angle;
}

// The host writes what each element shows into the instance's list of
// displays; a list put in its place (here a copy, elsewhere in memory) is the
// one written from the next update on.
TEST_F(EveryKindDisplay, AListOfDisplaysPutInPlaceOfTheInstancesIsTheOneWritten) {
    host.variables().set(10, 50);
    host.update();
    gauge.elements = std::vector<ElementDisplay>(gauge.elements.begin(), gauge.elements.end());
    host.variables().set(10, 100);
    host.update();
    EXPECT_EQ(shown(2).value, 100);
    EXPECT_NEAR(angle_gap(shown(2).angle, 90), 0, 1e-9) << shown(2).angle;
    // Cut short, the list's elements are still updated, and nothing past it.
    gauge.elements.resize(2);
    host.variables().set(10, 0);
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 270), 0, 1e-9) << shown(2).angle;
}

// Among other gauges, a list put in place of one gauge's is taken up at that
// gauge's turn in the cycle: every gauge is updated once, the gauges before
// it through the plan as it stood, and each list written is the instance's.
// The cycle takes one path with an observer set and another without.
TEST(ListOfDisplaysPutInPlace, AmongOtherGaugesEachIsUpdatedOnceAndWritten) {
    for (const bool observed : {false, true}) {
        SCOPED_TRACE(observed ? "observed" : "not observed");
        Host host{KESTREL_FIXTURE_MODULE};
        std::vector<GaugeInstance*> gauges;
        for (int i = 0; i < 3; ++i) gauges.push_back(&host.place("Every_Kind"));
        host.update();
        GaugeInstance& middle = *gauges[1];
        middle.elements =
            std::vector<ElementDisplay>(middle.elements.begin(), middle.elements.end());
        std::vector<std::string> reading;
        if (observed)
            host.observe_reads(
                {.variable = [&](std::int32_t) { reading.push_back(host.calling()->name); },
                 .calculator_code = {}});
        host.variables().set(10, 100);
        host.update();
        for (const GaugeInstance* gauge : gauges) {
            EXPECT_EQ(gauge->updates, 2u) << gauge->name;
            EXPECT_EQ(gauge->elements.at(1).value, 100) << gauge->name;
        }
        if (observed) {
            // Each gauge's reads come in one stretch, in the placing order.
            reading.erase(std::unique(reading.begin(), reading.end()), reading.end());
            EXPECT_EQ(reading,
                      (std::vector<std::string>{"Every_Kind", "Every_Kind#2", "Every_Kind#3"}));
        }
    }
}

// An element whose kind the host does not know shows its image flags and its
// failure action, as a static image does; Every_Kind's glass (element 11) is
// made one before the gauge is placed.
TEST(ElementOfAnUnknownKind, ShowsItsFlagsAndItsFailureActionAlone) {
    Host host(KESTREL_FIXTURE_MODULE);
    Element* const glass = host.module().find("Every_Kind")->elements[0]->children[9];
    ASSERT_EQ(glass->bitmap, 250);
    glass->kind = static_cast<ElementKind>(99);
    GaugeInstance& gauge = host.place("Every_Kind");
    host.update();
    const ElementDisplay& shown = gauge.elements.at(10);
    EXPECT_TRUE(shown.computed);
    EXPECT_EQ(shown.flags, glass->image_flags);
    EXPECT_FALSE(shown.hidden);
    host.set_failure(6, true);
    host.update();
    EXPECT_EQ(shown.failure_action, FailureAction::hide);
    EXPECT_TRUE(shown.hidden);
}

TEST_F(EveryKindDisplay, ClearingTheVariablesLeavesEveryElementReadingZeroThenItsNewValue) {
    host.variables().set(10, 50);
    host.variables().set(14, 2);
    host.update();
    host.variables().clear();
    EXPECT_FALSE(host.variables().has(10));
    host.update();
    EXPECT_EQ(shown(2).value, 0);
    EXPECT_EQ(shown(6).image, 0);
    host.variables().set(10, 100);
    host.update();
    EXPECT_NEAR(angle_gap(shown(2).angle, 90), 0, 1e-9) << shown(2).angle;
}

// display_changes counts the updates after which something an element shows
// is not what it was: the renderer redraws a gauge only when it moved on.
TEST_F(EveryKindDisplay, DisplayChangesCountTheUpdatesThatChangedWhatIsShown) {
    struct Step {
        const char* what;
        std::int32_t token;  // set to value before the update; 0 for none
        double value;
        std::int32_t failure;  // made active before the update; 0 for none
        bool changes;
    };
    const Step steps[] = {
        {"the first update", 0, 0, 0, true},
        {"nothing new", 0, 0, 0, false},
        {"the dial's value", 10, 50, 0, true},
        {"the same value again", 10, 50, 0, false},
        {"a NaN", 10, std::nan(""), 0, true},
        {"the NaN again", 10, std::nan(""), 0, false},
        {"the string's value", 12, 7, 0, true},
        {"a freeze on the dial", 0, 0, 3, true},
        {"the frozen dial's value", 10, 80, 0, false},
        {"a token nothing shows", 99, 5, 0, false},
    };
    std::uint64_t count = gauge.display_changes;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.token != 0) host.variables().set(step.token, step.value);
        if (step.failure != 0) host.set_failure(step.failure, true);
        host.update();
        EXPECT_EQ(gauge.display_changes, count + (step.changes ? 1 : 0));
        count = gauge.display_changes;
    }
}

}  // namespace
