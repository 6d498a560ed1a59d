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
constexpr std::size_t max_area_entries = 4096;
constexpr int max_element_depth = 32;

class ModuleRecords : public testing::Test {
protected:
    void SetUp() override {
        handle = dlopen(KESTREL_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        linkage = static_cast<ModuleLinkage*>(dlsym(handle, linkage_symbol));
        imports = static_cast<ImportEntry*>(dlsym(handle, import_table_symbol));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
    }
    void TearDown() override {
        if (handle) dlclose(handle);
    }

    // The gauge list up to its null pointer; fails the test if there is none.
    std::vector<GaugeHeader*> gauges() const {
        std::vector<GaugeHeader*> list;
        for (std::size_t i = 0; i < max_gauges; ++i) {
            if (!linkage->gauges[i]) return list;
            list.push_back(linkage->gauges[i]);
        }
        ADD_FAILURE() << "the gauge list has no null pointer within " << max_gauges << " entries";
        return list;
    }

    void* handle = nullptr;
    ModuleLinkage* linkage = nullptr;
    ImportEntry* imports = nullptr;
};

TEST_F(ModuleRecords, LinkageDeclaresTheModuleKindAndVersion) {
    EXPECT_EQ(linkage->kind, 0x13u);
    EXPECT_EQ(linkage->version, 0x900u);
    EXPECT_EQ(linkage->reserved[0], 0u);
    EXPECT_EQ(linkage->reserved[1], 0u);
}

TEST_F(ModuleRecords, ImportTableAsksForTheHostServicesAndIsTerminated) {
    EXPECT_EQ(imports[0].identifier, 0xFu);
    EXPECT_EQ(imports[0].services, nullptr) << "the host fills it";
    EXPECT_EQ(imports[1].identifier, 0u);
    EXPECT_EQ(imports[1].services, nullptr);
}

TEST_F(ModuleRecords, InitAndDeinitCanBeCalledAndTouchNothing) {
    ASSERT_NE(linkage->init, nullptr);
    ASSERT_NE(linkage->deinit, nullptr);
    const std::vector<GaugeHeader*> before = gauges();
    linkage->init();
    linkage->deinit();
    linkage->init();
    linkage->deinit();
    EXPECT_EQ(linkage->kind, module_kind);
    EXPECT_EQ(linkage->version, module_version);
    EXPECT_EQ(imports[0].services, nullptr);
    EXPECT_EQ(gauges(), before);
    for (GaugeHeader* gauge : before) {
        SCOPED_TRACE(gauge->name);
        EXPECT_EQ(gauge->user_word, 0u);
        EXPECT_EQ(gauge->parameters, nullptr);
    }
}

TEST_F(ModuleRecords, TheCatalogueListsItsGaugesInOrderWithTheirWidths) {
    struct Listed {
        const char* name;
        std::int32_t width_mm;
    };
    // Later gauges go between these; their order and widths stay.
    const Listed expected[] = {
        {"Map_Toggle", 19},          {"Kneeboard_Toggle", 19},   {"ATC_Toggle", 19},
        {"Take_Off_Placard_VC", 40}, {"Landing_Placard_VC", 40},
    };
    const std::vector<GaugeHeader*> list = gauges();
    std::size_t next = 0;  // where the next expected gauge may start
    for (const Listed& gauge : expected) {
        SCOPED_TRACE(gauge.name);
        std::size_t found = next;
        while (found < list.size() && list[found]->name != std::string(gauge.name)) ++found;
        ASSERT_LT(found, list.size()) << "not listed after the gauges before it";
        EXPECT_EQ(list[found]->default_width_mm, gauge.width_mm);
        next = found + 1;
    }
}

TEST_F(ModuleRecords, EveryGaugeHasAUniqueNameAndTheHeaderVersion) {
    std::set<std::string> names;
    for (GaugeHeader* gauge : gauges()) {
        ASSERT_NE(gauge->name, nullptr);
        SCOPED_TRACE(gauge->name);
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
        case AreaKind::parent: ++depth; break;
        case AreaKind::child:
        case AreaKind::tooltip: break;
        case AreaKind::close:
            if (--depth == 0) whole_gauge_closed = true;
            break;
        case AreaKind::end:
            return whole_gauge_closed ? "" : entry + "the list ends with groups still open";
        default: return entry + "unknown kind";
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
    if (depth > max_element_depth) {
        faults += where + ": deeper than " + std::to_string(max_element_depth) + "\n";
        return;
    }
    auto kind = static_cast<std::int32_t>(element->kind);
    if (kind < 0 || kind > static_cast<std::int32_t>(ElementKind::sprite))
        faults += where + ": unknown kind " + std::to_string(kind) + "\n";
    if (element->gauge != gauge) faults += where + ": owned by another gauge\n";
    if ((element->image_flags & ImageFlag::standard) != ImageFlag::standard)
        faults += where + ": standard image flags missing\n";
    if (!element->children) return;
    for (std::size_t i = 0; element->children[i]; ++i)
        collect_element_faults(element->children[i], gauge, depth + 1,
                               where + "." + std::to_string(i + 1), faults);
}

TEST_F(ModuleRecords, EveryElementIsOwnedByItsGaugesHeader) {
    for (GaugeHeader* gauge : gauges()) {
        SCOPED_TRACE(gauge->name);
        ASSERT_NE(gauge->elements, nullptr);
        ASSERT_NE(gauge->elements[0], nullptr) << "no top element";
        std::string faults;
        collect_element_faults(gauge->elements[0], gauge, 1, "element 1", faults);
        EXPECT_EQ(faults, "");
    }
}

}  // namespace
