#include "host/core/update_plan.h"

#include <algorithm>
#include <iterator>

#include "host/core/host.h"

namespace kestrel::host {
namespace {

// The element's sources in the order of its record.
int element_sources(Element* element, HostVariable* (&sources)[3]) {
    switch (element->kind) {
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
                         .first_element = count_of(elements_),
                         .first_run = count_of(runs_),
                         .first_text = count_of(texts_),
                         .displays = gauge.elements.data(),
                         .display_count = gauge.elements.size()};
    for (ElementDisplay& display : gauge.elements) {
        Element* element = display.element;
        PlannedElement& entry =
            elements_.emplace_back(PlannedElement{.element = element, .display = &display});
        HostVariable* sources[3]{};
        const int count = element_sources(element, sources);
        for (int k = 0; k < count; ++k) entry.sources[k] = &variables.slot(sources[k]->token);
        if (element->kind == ElementKind::needle) {
            auto* needle = reinterpret_cast<NeedleElement*>(element);
            entry.part = count_of(scales_);
            scales_.emplace_back(element->position, needle->table, needle->table_entries);
        } else if (element->kind == ElementKind::string) {
            // Placing made the buffer; one made since (a list of displays
            // put in by hand) gets the terminator alone.
            std::vector<char>& buffer =
                gauge.text_buffers[reinterpret_cast<StringElement*>(element)];
            if (buffer.empty()) buffer.push_back('\0');
            entry.part = count_of(buffers_);
            buffers_.push_back(&buffer);
        }
        if (runs_.size() == planned.first_run || runs_.back().kind != element->kind)
            runs_.push_back({.kind = element->kind});
        ++runs_.back().count;
    }
    for (const auto& [string, buffer] : gauge.bound_texts)
        texts_.push_back({.string = string, .buffer = buffer});
    planned.elements = count_of(elements_) - planned.first_element;
    planned.runs = count_of(runs_) - planned.first_run;
    planned.texts = count_of(texts_) - planned.first_text;
    return planned;
}

void UpdatePlan::append(GaugeInstance& gauge, VariableStore& variables) {
    gauges_.push_back(make(gauge, variables));
}

void UpdatePlan::take(UpdatePlan& from, const PlannedGauge& gauge) {
    PlannedGauge& taken = gauges_.emplace_back(gauge);
    taken.first_element = count_of(elements_);
    taken.first_run = count_of(runs_);
    taken.first_text = count_of(texts_);
    auto range = [](auto& list, std::uint32_t first, std::uint32_t count) {
        return std::pair(list.begin() + first, list.begin() + first + count);
    };
    const auto [elements_begin, elements_end] =
        range(from.elements_, gauge.first_element, gauge.elements);
    for (auto it = elements_begin; it != elements_end; ++it) {
        PlannedElement& element = elements_.emplace_back(*it);
        if (element.element->kind == ElementKind::needle) {
            scales_.push_back(std::move(from.scales_[element.part]));
            element.part = count_of(scales_) - 1;
        } else if (element.element->kind == ElementKind::string) {
            buffers_.push_back(from.buffers_[element.part]);
            element.part = count_of(buffers_) - 1;
        }
    }
    const auto [runs_begin, runs_end] = range(from.runs_, gauge.first_run, gauge.runs);
    runs_.insert(runs_.end(), runs_begin, runs_end);
    const auto [texts_begin, texts_end] = range(from.texts_, gauge.first_text, gauge.texts);
    texts_.insert(texts_.end(), texts_begin, texts_end);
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
        runs_.resize(next.first_run);
        texts_.resize(next.first_text);
        scales_.resize(std::count_if(elements_.begin(), elements_.end(), [](const auto& element) {
            return element.element->kind == ElementKind::needle;
        }));
        buffers_.resize(std::count_if(elements_.begin(), elements_.end(), [](const auto& element) {
            return element.element->kind == ElementKind::string;
        }));
        gauges_.resize(kept);
        return;
    }
    UpdatePlan arranged;
    arranged.elements_.reserve(elements_.size());
    arranged.scales_.reserve(scales_.size());
    for (const auto& instance : instances) {
        auto found = std::find_if(gauges_.begin(), gauges_.end(), [&](const PlannedGauge& gauge) {
            return gauge.instance == instance.get();
        });
        if (found != gauges_.end()) arranged.take(*this, *found);
    }
    *this = std::move(arranged);
}

void UpdatePlan::replan(std::size_t index, VariableStore& variables) {
    gauges_[index] = make(*gauges_[index].instance, variables);
    // Its part now stands at the end of the lists: lay them out in order again.
    UpdatePlan arranged;
    for (const PlannedGauge& gauge : gauges_) arranged.take(*this, gauge);
    *this = std::move(arranged);
}

}  // namespace kestrel::host
