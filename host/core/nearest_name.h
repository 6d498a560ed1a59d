// The one measure of how near a word is to a name, and the near miss a
// message offers for a word nobody knows: an option or command of the command
// line, a gauge of a module, a key of a panel file, a word of the vocabulary
// (vocabulary_names.h builds its closest entry on the same measure).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel::host {

// How far a word is from another: the fewest single-letter insertions,
// deletions and replacements that turn one into the other, case ignored.
std::size_t spelling_distance(std::string_view a, std::string_view b);
// The same distance from `word` to the nearest run of letters of `name`
// (what comes before and after it free): a word spelling part of a name.
std::size_t spelling_distance_within(std::string_view word, std::string_view name);

// The known name nearest to `word`, when it is near enough to be what was
// meant (a few letters wrong, fewer than the word has); none otherwise.
std::optional<std::string_view> near_miss(std::string_view word,
                                          std::span<const std::string_view> known);
// " (did you mean 'NAME'?)" for a near miss, else empty.
std::string did_you_mean(std::string_view word, std::span<const std::string_view> known);

}  // namespace kestrel::host
