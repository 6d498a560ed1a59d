// The host's vocabulary (kestrel/host_vocabulary.h) as the reference host
// reads and shows it: a word of a scenario looked up by name, the closest
// name when there is none, and a number shown with its name beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrel/host_vocabulary.h"

namespace kestrel::host {

// One list of the vocabulary, and what its words are called in messages.
struct VocabularyList {
    std::span<const VocabularyEntry> entries;
    std::string_view what;  // "token", "event", "failure key"
};
inline constexpr VocabularyList token_list{token_entries, "token"};
inline constexpr VocabularyList event_list{event_entries, "event"};
inline constexpr VocabularyList failure_key_list{failure_key_entries, "failure key"};

// Whether a bare word of a script is meant as a name rather than a number: it
// begins with a letter or '_' and is none of the numbers spelt in letters
// (nan, inf, infinity). Anything else is read, and refused, as a number.
bool is_name(std::string_view word);

// The entry whose name is nearest to `word`, case ignored; the first in the
// list on a tie; null for an empty list. Nearness is the spelling distance to
// the whole name, or, for a word shorter than the name, one more than that to
// the nearest part of it when that is less: a word spelling part of a long
// name finds it.
const VocabularyEntry* closest_entry(std::span<const VocabularyEntry> entries,
                                     std::string_view word);

// "no token is named 'X' (did you mean 'Y'?)", for a word the list lacks.
std::string unknown_name_message(const VocabularyList& list, std::string_view word);

// A token as messages show it: "indicated_airspeed_knots (61)", or "61"
// when the vocabulary has no name for it.
std::string shown_token(std::int32_t token);
// An event as messages show it: "com1_whole_inc (0x10065)", with "=VALUE"
// after the name when the value is not 0; "0x10001" (and "=VALUE") when the
// vocabulary has no name for it.
std::string shown_event(std::uint32_t event, std::uint32_t value = 0);

// The vocabulary's name of an event, or none.
std::optional<std::string_view> event_name(std::uint32_t event);

}  // namespace kestrel::host
