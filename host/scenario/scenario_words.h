// The words of a scenario line (host/scenario/scenario.h): the line's
// encoding checked, the line split into words (bare, or quoted with \" and
// \\), and the words after a command taken one at a time. A line that cannot
// be read throws LineFailure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::host {

// Why a line, or a text read as part of one, failed; a scenario shows it as
// "FILE:LINE: message".
struct LineFailure {
    std::string message;
};

[[noreturn]] void fail(std::string message);

struct Word {
    std::string text;
    bool quoted = false;
};

// A text shown in a message, in quotes, escaped the way a scenario writes it.
std::string quote(std::string_view text);
// A word as messages show it: quoted as it was written, else in ''.
std::string shown_word(const Word& word);
std::string lower(std::string_view text);

// Fails unless the line is UTF-8 without control characters other than tabs.
void check_encoding(std::string_view line);

// Splits a line into blank-separated words. A word in double quotes may hold
// blanks, \" and \\. A word that starts with # outside quotes begins a
// comment that runs to the end of the line.
std::vector<Word> split_words(std::string_view line);

// The words after a command, taken one at a time.
class Arguments {
public:
    Arguments(std::vector<Word> words, std::string command)
        : words_(std::move(words)), command_(std::move(command)) {}

    bool empty() const { return next_ == words_.size(); }

    // The next word; a failure naming `what` when there is none.
    const Word& take(std::string_view what);
    // The next word, which must be unquoted.
    const std::string& take_bare(std::string_view what);
    // Fails when words are left over.
    void finish() const;

private:
    std::vector<Word> words_;
    std::size_t next_ = 0;
    std::string command_;
};

}  // namespace kestrel::host
