#include "host/core/vocabulary_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "host/core/nearest_name.h"

namespace kestrel::host {
namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string hex(std::uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", number);
    return text;
}

}  // namespace

bool is_name(std::string_view word) {
    if (word.empty()) return false;
    const auto first = static_cast<unsigned char>(word[0]);
    if (!std::isalpha(first) && first != '_') return false;
    std::string lowered(word);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), folded);
    return lowered != "nan" && lowered != "inf" && lowered != "infinity";
}

const VocabularyEntry* closest_entry(std::span<const VocabularyEntry> entries,
                                     std::string_view word) {
    const VocabularyEntry* closest = nullptr;
    std::size_t best = 0;
    for (const VocabularyEntry& entry : entries) {
        // A word shorter than a name that spells a part of it ("airspd_knots"
        // of "indicated_airspeed_knots") is near it, one edit further than
        // the part's own distance.
        const std::string_view name = entry.name;
        std::size_t distance = spelling_distance(word, name);
        if (word.size() < name.size())
            distance = std::min(distance, spelling_distance_within(word, name) + 1);
        if (!closest || distance < best) {
            closest = &entry;
            best = distance;
        }
    }
    return closest;
}

std::string unknown_name_message(const VocabularyList& list, std::string_view word) {
    std::string message = "no " + std::string(list.what) + " is named '" + std::string(word) + "'";
    std::string hints;
    if (const VocabularyEntry* closest = closest_entry(list.entries, word))
        hints = "did you mean '" + std::string(closest->name) + "'?";
    // NAME:INDEX is how the simulation names its values.
    if (word.find(':') != std::string_view::npos)
        hints += std::string(hints.empty() ? "" : " ") +
                 "A named simulation value goes in quotes: \"" + std::string(word) + "\"";
    return hints.empty() ? message : message + " (" + hints + ")";
}

std::string shown_token(std::int32_t token) {
    const VocabularyEntry* entry =
        token < 0 ? nullptr : find_entry(token_entries, static_cast<std::uint32_t>(token));
    if (!entry) return std::to_string(token);
    return std::string(entry->name) + " (" + std::to_string(token) + ")";
}

std::string shown_event(std::uint32_t event, std::uint32_t value) {
    const std::string with_value = value != 0 ? "=" + std::to_string(value) : "";
    if (std::optional<std::string_view> name = event_name(event))
        return std::string(*name) + with_value + " (" + hex(event) + ")";
    return hex(event) + with_value;
}

std::optional<std::string_view> event_name(std::uint32_t event) {
    if (const VocabularyEntry* entry = find_entry(event_entries, event)) return entry->name;
    return std::nullopt;
}

}  // namespace kestrel::host
