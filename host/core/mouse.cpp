#include "host/core/mouse.h"

namespace kestrel::host {
namespace {

// Whether `a` lies over `b` by the overlap rule: deeper first, then later.
bool wins_over(const AreaNode& a, const AreaNode& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order > b.order;
}

Box inside(const Box& enclosing, const MouseArea& entry) {
    if (entry.x == 0 && entry.y == 0 && entry.width == 0 && entry.height == 0) return enclosing;
    return {.x = enclosing.x + entry.x,
            .y = enclosing.y + entry.y,
            .width = entry.width,
            .height = entry.height};
}

}  // namespace

bool Box::contains(int px, int py) const {
    if (unbounded) return px >= x && py >= y;
    return px >= x && py >= y && px - x < width && py - y < height;
}

AreaTree read_areas(MouseArea* list, std::size_t max_entries) {
    AreaTree tree;
    if (!list) {
        tree.problem = "the gauge has no mouse-area list";
        return tree;
    }
    std::vector<int> open;  // indices into tree.groups
    const Box whole{.unbounded = true};
    std::size_t i = 0;
    for (; i < max_entries; ++i) {
        MouseArea& entry = list[i];
        const int order = static_cast<int>(i);
        const Box& enclosing = open.empty() ? whole : tree.groups[open.back()].box;
        const int depth = static_cast<int>(open.size());
        if (entry.kind == AreaKind::end) break;
        switch (entry.kind) {
        case AreaKind::parent:
            tree.groups.push_back({.area = &entry,
                                   .box = inside(enclosing, entry),
                                   .depth = depth + 1,
                                   .order = order,
                                   .parent = open.empty() ? -1 : open.back()});
            open.push_back(static_cast<int>(tree.groups.size()) - 1);
            break;
        case AreaKind::child:
            if (open.empty()) {
                tree.problem = "a click area lies outside every group";
                break;
            }
            tree.children.push_back({.area = &entry,
                                     .box = inside(enclosing, entry),
                                     .depth = depth + 1,
                                     .order = order,
                                     .parent = open.back()});
            break;
        case AreaKind::close:
            if (open.empty()) {
                tree.problem = "a group is closed that was never opened";
                return tree;
            }
            open.pop_back();
            break;
        case AreaKind::tooltip:
            if (open.empty()) {
                tree.problem = "a tooltip entry lies outside every group";
                break;
            }
            if (!tree.groups[open.back()].tooltip) tree.groups[open.back()].tooltip = &entry;
            break;
        default:
            tree.problem =
                "unknown mouse-area kind " + std::to_string(static_cast<std::int32_t>(entry.kind));
            return tree;
        }
    }
    if (i == max_entries)
        tree.problem = "the mouse-area list has no end entry";
    else if (!open.empty())
        tree.problem = "a group is not closed";
    return tree;
}

const AreaNode* child_at(const AreaTree& tree, int x, int y, std::uint32_t button) {
    const AreaNode* winner = nullptr;
    for (const AreaNode& node : tree.children) {
        if (!(node.area->click_flags & button) || !node.box.contains(x, y)) continue;
        if (!winner || wins_over(node, *winner)) winner = &node;
    }
    return winner;
}

const AreaNode* tooltip_group_at(const AreaTree& tree, int x, int y) {
    const AreaNode* winner = nullptr;
    for (const AreaNode& node : tree.groups) {
        if (!node.tooltip && node.area->text_id == 0) continue;
        if (!node.box.contains(x, y)) continue;
        if (!winner || wins_over(node, *winner)) winner = &node;
    }
    return winner;
}

}  // namespace kestrel::host
