// The round dial the engine and systems indicators share: a dial face, a
// needle turned through its scale table, and the glass and bezel over it; a
// whole-gauge help area with at most one tooltip entry and no click areas.
// A dial is one row of differences (DialMember); its records (DialRecords)
// and its header are built from that row at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gauges/toolkit/family.h"
#include "kestrel/gauge_interface.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::gauges::dial {

inline constexpr std::int32_t width_mm = 100;

// The needle's failures on the engine and systems dials.
inline constexpr FailureRecord needle_failures[] = {
    {.key = failure_key::instrument_panel, .action = FailureAction::none},
    {.key = failure_key::electrical_panel, .action = FailureAction::zero},
    {},
};

// What one dial has of its own.
struct DialMember {
    const char* name;
    std::int32_t face;   // bitmap ids: face, needle, glass and bezel
    std::int32_t needle;
    std::int32_t glass;
    Point pivot;         // the needle's pivot on the face
    Point needle_pivot;  // the same point inside the needle bitmap
    std::int32_t token;  // 0 where the callback alone gives the value
    NonlinearityEntry* scale;
    std::int32_t scale_entries;
    UpdateCallback callback;
    std::uint32_t help_id;  // of the whole-gauge area; 0 for none
    MouseArea tooltip;      // the whole-gauge tooltip entry; area::end() for none
    const FailureRecord* failures = needle_failures;
};

// Every record of one dial, drawn face, needle, glass.
struct DialRecords {
    StaticImageElement face;
    NeedleElement needle;
    StaticImageElement glass;
    Element* face_children[2];
    Element* needle_children[2];
    Element* elements[1];
    // Whole gauge, its tooltip entry, close, end; without a tooltip entry the
    // list ends one entry earlier and its last slot stays an end entry.
    MouseArea areas[4];
};

// The records of `member`, to initialise `self`, owned by `header`.
constexpr DialRecords dial_records(const DialMember& member, DialRecords& self,
                                   GaugeHeader& header) {
    const bool has_tooltip = member.tooltip.kind == AreaKind::tooltip;
    return {
        .face = {.element = {.kind = ElementKind::static_image,
                             .bitmap = member.face,
                             .gauge = &header,
                             .children = self.face_children,
                             .image_flags = ImageFlag::luminous | ImageFlag::standard}},
        .needle = {.element = {.kind = ElementKind::needle,
                               .bitmap = member.needle,
                               .position = member.pivot,
                               .offset = member.needle_pivot,
                               .gauge = &header,
                               .children = self.needle_children,
                               .failures = member.failures,
                               .image_flags = ImageFlag::luminous | ImageFlag::moves |
                                              ImageFlag::standard},
                   .source = {.token = member.token},
                   .table = member.scale,
                   .table_entries = member.scale_entries,
                   .callback = member.callback},
        .glass = {.element = {.kind = ElementKind::static_image,
                              .bitmap = member.glass,
                              .gauge = &header,
                              .image_flags = ImageFlag::standard}},
        .face_children = {&self.needle.element, nullptr},
        .needle_children = {&self.glass.element, nullptr},
        .elements = {&self.face.element},
        .areas = {area::whole_gauge(member.help_id),
                  has_tooltip ? member.tooltip : area::close(),
                  has_tooltip ? area::close() : area::end(),
                  area::end()},
    };
}

constexpr GaugeHeader dial_header(const DialMember& member, DialRecords& records) {
    return {.name = member.name,
            .elements = records.elements,
            .default_width_mm = width_mm,
            .mouse_areas = records.areas};
}

// A family of dials: one set of records and one header a member row.
template <std::size_t N>
constexpr std::array<DialRecords, N> family_records(const DialMember (&members)[N],
                                                    std::array<DialRecords, N>& records,
                                                    std::array<GaugeHeader, N>& headers) {
    return family::per_member<N>(
        [&](auto i) { return dial_records(members[i], records[i], headers[i]); });
}

template <std::size_t N>
constexpr std::array<GaugeHeader, N> family_headers(const DialMember (&members)[N],
                                                    std::array<DialRecords, N>& records) {
    return family::per_member<N>([&](auto i) { return dial_header(members[i], records[i]); });
}

}  // namespace kestrel::gauges::dial
