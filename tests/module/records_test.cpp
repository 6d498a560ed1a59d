// The module's exported records as a bare load finds them, before any host
// has touched them: Linkage, ImportTable, the gauge list, every gauge header,
// its element tree and its mouse-area list.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace {

using namespace kestrel;

// Bounds past which a list or tree is taken as not ended.
constexpr std::size_t max_gauges = 1024;
// Entries 0 to 4095 are examined, so the end entry has to be among them.
constexpr std::size_t max_area_entries = 4096;
// The top element counts as depth 1, so 32 levels pass and a 33rd is reported.
constexpr int max_element_depth = 32;

// Loads the module for each test and looks up its two exported records, with no host involved. The
// test bodies use linkage and imports without checking them, because a fatal failure in SetUp()
// keeps the body from running.
class ModuleRecords : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the module's undefined symbols at once, so a missing one fails here
        // with a message and not later in the middle of a call.
        handle = dlopen(KESTREL_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        linkage = static_cast<ModuleLinkage*>(dlsym(handle, linkage_symbol));
        imports = static_cast<ImportEntry*>(dlsym(handle, import_table_symbol));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
    }
    void TearDown() override {
        // TearDown() runs even when SetUp() failed, so the handle may still be null.
        if (handle) dlclose(handle);
    }

    // The gauge list up to its null pointer; fails the test if there is none.
    std::vector<GaugeHeader*> gauges() const {
        std::vector<GaugeHeader*> list;
        // The bound keeps a list without a null pointer from being read on and on. A list of 1023
        // gauges and its null pointer still passes.
        for (std::size_t i = 0; i < max_gauges; ++i) {
            if (!linkage->gauges[i]) return list;
            list.push_back(linkage->gauges[i]);
        }
        // This failure is not fatal: the caller goes on with the 1024 pointers gathered so far.
        ADD_FAILURE() << "the gauge list has no null pointer within " << max_gauges << " entries";
        return list;
    }

    // The fixture owns only the handle. The two pointers below, and whatever is reached through
    // them, lie in the module's own memory and must not be used after dlclose().
    void* handle = nullptr;
    ModuleLinkage* linkage = nullptr;
    ImportEntry* imports = nullptr;
};

TEST_F(ModuleRecords, LinkageDeclaresTheModuleKindAndVersion) {
    // The numbers are written out instead of using module_kind and module_version, so that an edit
    // to those constants cannot move the expectation along with it.
    EXPECT_EQ(linkage->kind, 0x13u);
    EXPECT_EQ(linkage->version, 0x900u);
    EXPECT_EQ(linkage->reserved[0], 0u);
    EXPECT_EQ(linkage->reserved[1], 0u);
}

TEST_F(ModuleRecords, ImportTableAsksForTheHostServicesAndIsTerminated) {
    EXPECT_EQ(imports[0].identifier, 0xFu);
    EXPECT_EQ(imports[0].services, nullptr) << "the host fills it";
    // An entry with identifier 0 and no services marks the end of the table.
    EXPECT_EQ(imports[1].identifier, 0u);
    EXPECT_EQ(imports[1].services, nullptr);
}

TEST_F(ModuleRecords, InitAndDeinitCanBeCalledAndTouchNothing) {
    ASSERT_NE(linkage->init, nullptr);
    ASSERT_NE(linkage->deinit, nullptr);
    // A copy of the pointers, taken before the calls, to compare the list with afterwards.
    const std::vector<GaugeHeader*> before = gauges();
    // The pair runs twice to show that init works again after a deinit. No host has filled the
    // import table, so both routines run while services is still null.
    linkage->init();
    linkage->deinit();
    linkage->init();
    linkage->deinit();
    EXPECT_EQ(linkage->kind, module_kind);
    EXPECT_EQ(linkage->version, module_version);
    EXPECT_EQ(imports[0].services, nullptr);
    // Compares the pointers only; the loop below looks into the headers themselves.
    EXPECT_EQ(gauges(), before);
    for (GaugeHeader* gauge : before) {
        SCOPED_TRACE(gauge->name);
        EXPECT_EQ(gauge->user_word, 0u);
        EXPECT_EQ(gauge->parameters, nullptr);
    }
}

// The module's list has to be a subsequence of the catalogue: a gauge may be absent from the
// middle, but none may be unknown, repeated or out of order. The first and last names are checked
// separately, since the loop alone would accept a list cut short at either end.
TEST_F(ModuleRecords, TheCatalogueListsItsGaugesInOrderWithTheirWidthsAndCallbacks) {
    struct Listed {
        const char* name;
        std::int32_t width_mm;
        bool has_callback;
    };
    // The whole catalogue in order. Every gauge the module lists must be one
    // of these, in this order, with this width and callback.
    const Listed catalogue[] = {
        {"Registration", 150, true},
        {"Map_Toggle", 19, false},
        {"Kneeboard_Toggle", 19, false},
        {"ATC_Toggle", 19, false},
        {"Invisible_Toggle", 19, true},
        {"Radios_Toggle", 19, true},
        {"GPS_Toggle", 19, true},
        {"Throttle_Toggle", 19, true},
        {"Compass_Toggle", 19, true},
        {"Close_Subpanel", 19, true},
        {"Nav_Instruments_Toggle", 19, true},
        {"Seat_Up_Toggle", 19, true},
        {"Seat_Down_Toggle", 19, true},
        {"Landing_View_Toggle", 19, true},
        {"Left_Taxi_Toggle", 19, true},
        {"Right_Taxi_Toggle", 19, true},
        {"Show_Yoke", 19, true},
        {"Overhead_Toggle", 19, true},
        {"Electricity_Toggle", 19, true},
        {"Fuel_Zoom", 19, true},
        {"ADF_Indicator_Toggle", 19, true},
        {"VOR_Indicator_Toggle", 19, true},
        {"Radio_ADF", 100, true},
        {"Radio_COM1", 100, true},
        {"Radio_COM2", 100, true},
        {"Radio_IFF_XPDR", 100, true},
        {"Radio_NAV1", 100, true},
        {"Radio_NAV2", 100, true},
        {"Airspeed", 100, false},
        {"Vertical_Speed", 100, false},
        {"Altimeter", 100, false},
        {"Attitude", 100, false},
        {"Directionnal_Gyro", 100, false},
        {"Turn_Coordinator", 111, false},
        {"RMI", 100, false},
        {"VOR1_Indicator", 100, false},
        {"VOR2_Indicator", 100, false},
        {"Fuel_Pressure", 100, false},
        {"Oil_Pressure", 100, false},
        {"CHT_Indicator", 100, false},
        {"Carb_Temperature", 100, false},
        {"Oil_Temperature", 100, false},
        {"Manifold_Pressure", 100, false},
        {"Tachometer", 100, false},
        {"Fuel_Quantity", 100, false},
        {"Hydraulic_Pressure", 100, false},
        {"Throttle_Quadrant", 150, false},
        {"Voltmeter", 100, false},
        {"Ammeter", 100, false},
        {"Radio_Altimeter", 90, true},
        {"Accelerometer", 100, false},
        {"Flaps_Position", 100, false},
        {"Bendix_DME", 100, false},
        {"Whiskey_Compass", 100, false},
        {"Magnetic_Compass", 80, false},
        {"Clock", 100, false},
        {"Pitch_Trim_Wheel", 17, false},
        {"Aileron_Trim_Wheel", 17, false},
        {"Rudder_Trim_Wheel", 17, false},
        {"OAT_Indicator", 100, false},
        {"VOR1_ADF_Switch_H", 30, true},
        {"VOR1_ADF_Switch_V", 20, true},
        {"Radio_Alti_Switch", 30, true},
        {"Fuel_Qty_Switch", 30, true},
        {"Gear_Lever", 47, false},
        {"Magnetos_Switch", 36, false},
        {"Taxi_Light_Switch", 30, true},
        {"Navigation_Light_Switch", 30, true},
        {"Strobe_Light_Switch", 30, true},
        {"Panel_Light_Switch", 30, true},
        {"Landing_Light_Switch", 30, true},
        {"Beacon_Light_Switch", 30, true},
        {"Avionics_Switch", 30, true},
        {"Pitot_Heat_Switch", 30, true},
        {"Cowl_Flaps_Switch", 30, false},
        {"Canopy_Lever", 40, false},
        {"Master_Switch", 20, true},
        {"Fuel_Primer", 36, false},
        {"Starter_Knob", 40, false},
        {"Tail_Hook_Lever", 30, false},
        {"Cowl_Flaps_Switch_VC", 30, false},
        {"Gear_Lamp_Front", 40, false},
        {"Gear_Lamp_Left", 40, false},
        {"Gear_Lamp_Right", 40, false},
        {"Low_Fuel_Light", 25, false},
        {"Flaps_Warning_Light", 80, false},
        {"Gear_Light", 40, false},
        {"Speed_Brake_Light", 20, false},
        {"Speed_Brake_Lamp", 40, false},
        {"Generator_Light", 30, false},
        {"Canopy_Lamp", 40, false},
        {"Take_Off_Placard_VC", 40, false},
        {"Landing_Placard_VC", 40, false},
    };
    // Adding or dropping a row stops the build until this count is changed too.
    static_assert(std::size(catalogue) == 93);
    const std::vector<GaugeHeader*> list = gauges();
    EXPECT_EQ(std::string(list.front()->name), "Registration");
    EXPECT_EQ(std::string(list.back()->name), "Landing_Placard_VC");
    std::size_t next = 0;  // where the next listed gauge may be found in the catalogue
    for (GaugeHeader* gauge : list) {
        SCOPED_TRACE(gauge->name);
        std::size_t found = next;
        // Searches forward only, from just past the previous match. If ATC_Toggle came straight
        // after Map_Toggle (row 1), the search would start at row 2, match at row 3 and leave next
        // at 4. The std::string makes this a comparison of text and not of addresses.
        while (found < std::size(catalogue) && catalogue[found].name != std::string(gauge->name))
            ++found;
        // Fatal, because found would otherwise index one past the last row. A gauge out of order
        // ends up here too, as its row lies behind next.
        ASSERT_LT(found, std::size(catalogue)) << "not in the catalogue after the gauges before it";
        EXPECT_EQ(gauge->default_width_mm, catalogue[found].width_mm);
        EXPECT_EQ(gauge->callback != nullptr, catalogue[found].has_callback);
        next = found + 1;
    }
}

TEST_F(ModuleRecords, EveryGaugeHasAUniqueNameAndTheHeaderVersion) {
    std::set<std::string> names;
    for (GaugeHeader* gauge : gauges()) {
        // Checked first because the trace and the set below both read the name as a string.
        ASSERT_NE(gauge->name, nullptr);
        SCOPED_TRACE(gauge->name);
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(gauge->name).second) << "listed twice";
        EXPECT_EQ(gauge->version, 800);
    }
}

// What is wrong with a mouse-area list, empty when nothing: it must open with a
// whole-gauge group (0, 0, 0, 0), keep every entry inside it, and end with the
// close of that group and the end entry.
std::string area_list_fault(const MouseArea* list) {
    if (!list) return "no mouse-area list";
    const MouseArea& first = list[0];
    if (first.kind != AreaKind::parent || first.x != 0 || first.y != 0 || first.width != 0 ||
        first.height != 0)
        return "the list does not open with a whole-gauge group";
    int depth = 0;
    bool whole_gauge_closed = false;
    for (std::size_t i = 0; i < max_area_entries; ++i) {
        const std::string entry = "entry " + std::to_string(i) + ": ";
        if (whole_gauge_closed && list[i].kind != AreaKind::end)
            return entry + "follows the close of the whole-gauge group";
        switch (list[i].kind) {
        case AreaKind::parent:
            ++depth;
            break;
        case AreaKind::child:
        case AreaKind::tooltip:
            break;
        case AreaKind::close:
            if (--depth == 0) whole_gauge_closed = true;
            break;
        case AreaKind::end:
            return whole_gauge_closed ? "" : entry + "the list ends with groups still open";
        default:
            return entry + "unknown kind";
        }
    }
    return "no end entry";
}

TEST_F(ModuleRecords, EveryMouseAreaListIsOneWholeGaugeGroupClosedBeforeItsEnd) {
    for (GaugeHeader* gauge : gauges()) {
        SCOPED_TRACE(gauge->name);
        EXPECT_EQ(area_list_fault(gauge->mouse_areas), "");
    }
}

// Faults of the element tree under `element`, one a line.
void collect_element_faults(const Element* element, const GaugeHeader* gauge, int depth,
                            const std::string& where, std::string& faults) {
    // Also stops the descent when an element has itself among its descendants.
    if (depth > max_element_depth) {
        faults += where + ": deeper than " + std::to_string(max_element_depth) + "\n";
        return;
    }
    // Read as a signed number so that values below zero or above sprite, the highest kind
    // accepted, can be reported.
    auto kind = static_cast<std::int32_t>(element->kind);
    if (kind < 0 || kind > static_cast<std::int32_t>(ElementKind::sprite))
        faults += where + ": unknown kind " + std::to_string(kind) + "\n";
    if (element->gauge != gauge) faults += where + ": owned by another gauge\n";
    // Every bit of the standard set must be present; further flags are allowed.
    if ((element->image_flags & ImageFlag::standard) != ImageFlag::standard)
        faults += where + ": standard image flags missing\n";
    // A null child list marks a leaf.
    if (!element->children) return;
    // The child list ends at its null pointer. Children are numbered from 1 in the messages, so
    // children[1] of the top element is reported as "element 1.2".
    for (std::size_t i = 0; element->children[i]; ++i)
        collect_element_faults(element->children[i], gauge, depth + 1,
                               where + "." + std::to_string(i + 1), faults);
}

TEST_F(ModuleRecords, EveryElementIsOwnedByItsGaugesHeader) {
    for (GaugeHeader* gauge : gauges()) {
        SCOPED_TRACE(gauge->name);
        ASSERT_NE(gauge->elements, nullptr);
        // The walk starts from this one element, so it must exist before it is passed on.
        ASSERT_NE(gauge->elements[0], nullptr) << "no top element";
        // Faults are gathered into one string, so a single failure shows everything found wrong in
        // the gauge's tree.
        std::string faults;
        collect_element_faults(gauge->elements[0], gauge, 1, "element 1", faults);
        EXPECT_EQ(faults, "");
    }
}

}  // namespace
