#include "host/core/update_plan.h"

#include <algorithm>
#include <span>

#include "host/core/host.h"

namespace kestrel::host {
namespace {

// The kind the plan handles an element as: its own, or a static image's for a
// kind the host does not know (it shows its flags and failure action alone).
ElementKind planned_kind(const Element& element) {
    switch (element.kind) {
    case ElementKind::static_image:
    case ElementKind::needle:
    case ElementKind::string:
    case ElementKind::slider:
    case ElementKind::icon:
    case ElementKind::moving_image:
    case ElementKind::sprite:
        return element.kind;
    }
    return ElementKind::static_image;
}

// The element's sources in the order of its record.
int element_sources(Element* element, ElementKind kind, HostVariable* (&sources)[3]) {
    switch (kind) {
    case ElementKind::static_image:
        return 0;
    case ElementKind::needle:
        sources[0] = &reinterpret_cast<NeedleElement*>(element)->source;
        return 1;
    case ElementKind::string: {
        auto* string = reinterpret_cast<StringElement*>(element);
        for (int i = 0; i < 3; ++i) sources[i] = &string->sources[i];
        return 3;
    }
    case ElementKind::slider: {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        sources[0] = &slider->x.source;
        sources[1] = &slider->y.source;
        return 2;
    }
    case ElementKind::icon:
        sources[0] = &reinterpret_cast<IconElement*>(element)->source;
        return 1;
    case ElementKind::moving_image: {
        auto* moving = reinterpret_cast<MovingImageElement*>(element);
        sources[0] = &moving->x.source;
        sources[1] = &moving->y.source;
        return 2;
    }
    case ElementKind::sprite: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        sources[0] = &sprite->x.source;
        sources[1] = &sprite->y.source;
        sources[2] = &sprite->rotation.source;
        return 3;
    }
    }
    return 0;
}

template <typename T>
std::uint32_t count_of(const std::vector<T>& list) {
    return static_cast<std::uint32_t>(list.size());
}

}  // namespace

PlannedGauge UpdatePlan::make(GaugeInstance& gauge, VariableStore& variables) {
    PlannedGauge planned{.instance = &gauge,
                         .header = gauge.header,
                         .first_element = count_of(elements_),
                         .first_text = count_of(texts_),
                         .first_needle = count_of(needles_),
                         .first_buffer = count_of(buffers_),
                         .displays = gauge.elements.data(),
                         .display_count = gauge.elements.size()};
    for (ElementDisplay& display : gauge.elements) {
        Element* element = display.element;
        const ElementKind kind = planned_kind(*element);
        PlannedElement& entry =
            elements_.emplace_back(PlannedElement{.element = element, .kind = kind});
        HostVariable* sources[3]{};
        const int count = element_sources(element, kind, sources);
        for (int k = 0; k < count; ++k) entry.sources[k] = &variables.slot(sources[k]->token);
        if (kind == ElementKind::needle) {
            auto* needle = reinterpret_cast<NeedleElement*>(element);
            entry.part = count_of(needles_);
            needles_.push_back(
                {.scale = NeedleScale(element->position, needle->table, needle->table_entries)});
        } else if (kind == ElementKind::string) {
            // Placing made the buffer; one made since (a list of displays
            // put in by hand) gets the terminator alone.
            std::vector<char>& buffer =
                gauge.text_buffers[reinterpret_cast<StringElement*>(element)];
            if (buffer.empty()) buffer.push_back('\0');
            entry.part = count_of(buffers_);
            buffers_.push_back(&buffer);
        }
    }
    for (const auto& [string, buffer] : gauge.bound_texts)
        texts_.push_back({.string = string, .buffer = buffer});
    planned.elements = count_of(elements_) - planned.first_element;
    planned.texts = count_of(texts_) - planned.first_text;
    return planned;
}

void UpdatePlan::append(GaugeInstance& gauge, VariableStore& variables) {
    gauges_.push_back(make(gauge, variables));
}

void UpdatePlan::take(UpdatePlan& from, const PlannedGauge& gauge) {
    PlannedGauge& taken = gauges_.emplace_back(gauge);
    taken.first_element = count_of(elements_);
    taken.first_text = count_of(texts_);
    taken.first_needle = count_of(needles_);
    taken.first_buffer = count_of(buffers_);
    const PlannedElement* const elements = from.elements_.data() + gauge.first_element;
    for (const PlannedElement& element : std::span(elements, gauge.elements)) {
        PlannedElement& copy = elements_.emplace_back(element);
        if (element.kind == ElementKind::needle) {
            copy.part = count_of(needles_);
            needles_.push_back(std::move(from.needles_[element.part]));
        } else if (element.kind == ElementKind::string) {
            copy.part = count_of(buffers_);
            buffers_.push_back(from.buffers_[element.part]);
        }
    }
    const PlannedText* const texts = from.texts_.data() + gauge.first_text;
    texts_.insert(texts_.end(), texts, texts + gauge.texts);
}

void UpdatePlan::arrange(const std::vector<std::unique_ptr<GaugeInstance>>& instances) {
    // The gauges still placed in the order they were: the plan's lists end
    // sooner (the host removes its gauges so, last first).
    std::size_t kept = 0;
    while (kept < instances.size() && kept < gauges_.size() &&
           instances[kept].get() == gauges_[kept].instance)
        ++kept;
    if (kept == instances.size()) {
        if (kept == gauges_.size()) return;
        const PlannedGauge& next = gauges_[kept];
        elements_.resize(next.first_element);
        texts_.resize(next.first_text);
        needles_.resize(next.first_needle);
        buffers_.resize(next.first_buffer);
        gauges_.resize(kept);
        return;
    }
    UpdatePlan arranged;
    arranged.elements_.reserve(elements_.size());
    arranged.needles_.reserve(needles_.size());
    for (const auto& instance : instances) {
        auto found = std::find_if(gauges_.begin(), gauges_.end(), [&](const PlannedGauge& gauge) {
            return gauge.instance == instance.get();
        });
        if (found != gauges_.end()) arranged.take(*this, *found);
    }
    *this = std::move(arranged);
}

void UpdatePlan::replan_moved(VariableStore& variables) {
    auto moved = [](const PlannedGauge& gauge) {
        return gauge.displays != gauge.instance->elements.data() ||
               gauge.display_count != gauge.instance->elements.size();
    };
    if (std::none_of(gauges_.begin(), gauges_.end(), moved)) return;
    UpdatePlan made;
    for (const PlannedGauge& gauge : gauges_) {
        if (moved(gauge))
            made.gauges_.push_back(made.make(*gauge.instance, variables));
        else
            made.take(*this, gauge);
    }
    *this = std::move(made);
}

}  // namespace kestrel::host
