#include "host/core/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "host/core/text_file.h"

namespace kestrel::host {
namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The fewest single-letter edits, case ignored, that turn `word` into `name`;
// with `within`, into some run of `name`'s letters (those before and after
// it free: the first row all 0, the best of the last row taken).
std::size_t edits(std::string_view word, std::string_view name, bool within) {
    std::vector<std::size_t> row(name.size() + 1);
    for (std::size_t j = 0; j <= name.size(); ++j) row[j] = within ? 0 : j;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= name.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace =
                diagonal + (folded(word[i - 1]) == folded(name[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return within ? *std::min_element(row.begin(), row.end()) : row[name.size()];
}

}  // namespace

std::size_t spelling_distance(std::string_view a, std::string_view b) { return edits(a, b, false); }

std::size_t spelling_distance_within(std::string_view word, std::string_view name) {
    return edits(word, name, true);
}

std::optional<std::string_view> near_miss(std::string_view word,
                                          std::span<const std::string_view> known) {
    const std::string_view bare = word.substr(std::min(word.find_first_not_of('-'), word.size()));
    std::optional<std::string_view> nearest;
    std::size_t best = 0;
    for (std::string_view name : known) {
        const std::size_t distance = spelling_distance(word, name);
        if (!nearest || distance < best) {
            nearest = name;
            best = distance;
        }
    }
    // Near enough: two letters wrong, or a third of a long word, and never
    // the whole word.
    const std::size_t allowed = std::max<std::size_t>(2, bare.size() / 3);
    if (!nearest || best > allowed || best >= bare.size()) return std::nullopt;
    return nearest;
}

std::string did_you_mean(std::string_view word, std::span<const std::string_view> known) {
    auto nearest = near_miss(word, known);
    return nearest ? " (did you mean '" + shown_text(*nearest) + "'?)" : "";
}

}  // namespace kestrel::host
