// A gauge's MouseAreaList read into boxes in background pixels, and the host's
// rules for which area a pointer is over.
//
// Boxes of parents and children are relative to the box of the parent that
// encloses them; a parent box of (0, 0, 0, 0) stands for the whole of its
// enclosing box (the first entry: the whole gauge). Where areas overlap, the
// deeper one wins, and between areas of the same depth the later in list
// order, as if later areas lay on top. A click goes to the winning child area
// that takes the button; a tooltip comes from the winning parent group under
// the pointer that has one (its tooltip entry, else its own text id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool unbounded = false;  // the whole gauge
    bool contains(int px, int py) const;
};

struct AreaNode {
    MouseArea* area = nullptr;     // the entry in the module's list
    Box box{};                     // absolute, in background pixels
    int depth = 0;                 // 1 for the whole-gauge group
    int order = 0;                 // position in the list
    int parent = -1;               // index of the enclosing group, -1 at the top
    MouseArea* tooltip = nullptr;  // groups: their first tooltip entry
};

struct AreaTree {
    std::vector<AreaNode> groups;
    std::vector<AreaNode> children;
    std::string problem;  // empty when the list was well formed
};

// Reads the list up to its end entry. A list without an end entry within
// `max_entries`, or with unbalanced groups, is read as far as it makes sense
// and the problem is noted.
AreaTree read_areas(MouseArea* list, std::size_t max_entries = 4096);

// The winning child area under (x, y) that takes `button`, or null.
const AreaNode* child_at(const AreaTree& tree, int x, int y, std::uint32_t button);
// The winning group under (x, y) that has a tooltip, or null.
const AreaNode* tooltip_group_at(const AreaTree& tree, int x, int y);

}  // namespace kestrel::host
