// The update cycle's plan: what the host needs of every placed gauge's
// elements, laid out flat in update order (gauge after gauge, each gauge's
// elements in drawing order), so that a cycle walks contiguous records, each
// with the kind it is handled as. The module's callbacks are called and its
// values read in the order they always were: the drawing order. (Elements of
// one kind seldom follow each other: the cockpit's gauges have about as many
// runs of one kind as elements, so the kind is chosen element by element.)
//
// The plan is the host's own (Host keeps it beside its instances): a gauge's
// part is made when the gauge is placed, before its installation call, and
// the plan is laid out again whenever a gauge is placed or removed or the
// order changes. What the module may change in its records after that is
// never taken from the plan without a check:
//   - an element's kind is the type of its record, fixed when it was declared;
//     the plan holds it;
//   - a source's slot knows its token: a source the module points at another
//     token is found again when it is next read;
//   - a needle's scale knows the pivot, the table and the entries it was made
//     from: it is made again when any of them differs (NeedleScale::made_from);
//   - the callbacks, image flags, failure lists and every other field of an
//     element are read from its record on every cycle, as are the instance's
//     parameter text and element list (the part of a gauge whose list of
//     displays is no longer the one planned is made again at its turn in the cycle).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/needle_angle.h"
#include "host/core/variables.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

struct ElementDisplay;
struct GaugeInstance;

// One element of the plan; what it shows is the record of its gauge's list of
// displays at the same place.
struct PlannedElement {
    Element* element = nullptr;
    // The slot of each source of the record, in the order of its record (a
    // needle's or icon's one source, a string's three, the x, y and rotation
    // axes): the slot of the token the source named when it was last read (a
    // slot knows its token).
    using Source = const VariableStore::Slot*;
    Source sources[3]{};
    // A needle's scale (UpdatePlan::needle), a string's text buffer
    // (UpdatePlan::text); 0 for the other kinds.
    std::uint32_t part = 0;
    // The kind the element is handled as: its record's, or a static image's
    // for a kind the host does not know.
    ElementKind kind = ElementKind::static_image;
};

// One placed gauge of the plan: its elements and bound texts are the ranges
// of the plan's lists from the firsts given, and its needles' scales and
// strings' buffers follow the previous gauge's.
struct PlannedGauge {
    GaugeInstance* instance = nullptr;
    GaugeHeader* header = nullptr;  // the instance's when planned, fetched ahead of its turn
    std::uint32_t first_element = 0, elements = 0;
    std::uint32_t first_text = 0, texts = 0;
    std::uint32_t first_needle = 0, first_buffer = 0;
    // The instance's list of displays, one for each of the elements.
    ElementDisplay* displays = nullptr;
    std::size_t display_count = 0;
};

// A needle's scale, and the angle it gave last for the value it was given
// last (worked out again only for another value or another scale).
struct PlannedNeedle {
    NeedleScale scale;
    bool known = false;       // has an angle for `value`
    std::uint64_t value = 0;  // the bits of the value
    double angle = 0;

    double angle_for(double shown) {
        const auto bits = std::bit_cast<std::uint64_t>(shown);
        if (!known || bits != value) {
            angle = scale.angle(shown);
            value = bits;
            known = true;
        }
        return angle;
    }
};

// A string's text, bound into its record before every call into the instance.
struct PlannedText {
    StringElement* string = nullptr;
    std::vector<char>* buffer = nullptr;  // in the instance's text_buffers
};

class UpdatePlan {
public:
    // Adds the gauge, placed last: its elements' sources resolved to their
    // slots in `variables`, each needle's scale made.
    void append(GaugeInstance& gauge, VariableStore& variables);
    // Lays the plan out again for the gauges placed now, in this order; each
    // keeps what the plan had made for it (its slots and scales).
    void arrange(const std::vector<std::unique_ptr<GaugeInstance>>& instances);
    // Makes the part of every gauge whose list of displays is no longer the
    // one planned again, from its instance as it is now, in its place.
    void replan_moved(VariableStore& variables);

    // Each gauge's elements and texts follow the previous gauge's.
    const std::vector<PlannedGauge>& gauges() const { return gauges_; }
    PlannedElement* elements() { return elements_.data(); }
    const PlannedText* texts() const { return texts_.data(); }
    PlannedNeedle& needle(const PlannedElement& needle) { return needles_[needle.part]; }
    std::vector<char>& text(const PlannedElement& string) { return *buffers_[string.part]; }

private:
    // The gauge's part, added at the end of every list but the gauges'.
    PlannedGauge make(GaugeInstance& gauge, VariableStore& variables);
    // The part of `gauge` in `from`, added at the end of every list.
    void take(UpdatePlan& from, const PlannedGauge& gauge);

    std::vector<PlannedGauge> gauges_;
    std::vector<PlannedElement> elements_;
    std::vector<PlannedText> texts_;
    std::vector<PlannedNeedle> needles_;
    std::vector<std::vector<char>*> buffers_;
};

}  // namespace kestrel::host
