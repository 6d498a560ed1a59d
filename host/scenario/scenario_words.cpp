// The words of a scenario line.
#include "host/scenario/scenario_words.h"

#include <algorithm>
#include <cctype>

#include "host/core/text_file.h"

namespace kestrel::host {

void fail(std::string message) { throw LineFailure{.message = std::move(message)}; }

std::string quote(std::string_view text) {
    std::string shown = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

std::string shown_word(const Word& word) {
    return word.quoted ? quote(word.text) : "'" + word.text + "'";
}

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

void check_encoding(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            fail("the line holds a control character");
        const std::size_t length = utf8_length(line, i);
        if (length == 0) fail("the line is not valid UTF-8");
        i += length;
    }
}

std::vector<Word> split_words(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return words;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            while (true) {
                if (i == line.size()) fail("unterminated quoted text: a closing \" is missing");
                char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i == line.size()) fail("unterminated quoted text: a closing \" is missing");
                    char escaped = line[i++];
                    if (escaped != '"' && escaped != '\\')
                        fail(std::string("unknown escape \\") + escaped +
                             " in quoted text (only \\\" and \\\\ are known)");
                    c = escaped;
                }
                word.text += c;
            }
            if (i < line.size() && !is_blank(line[i]))
                fail("a quoted text must be followed by a blank, not '" + std::string(1, line[i]) +
                     "'");
        } else {
            while (i < line.size() && !is_blank(line[i])) {
                if (line[i] == '"')
                    fail("a quote follows '" + word.text +
                         "' without a blank: put a blank before the quoted text");
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
}

const Word& Arguments::take(std::string_view what) {
    if (empty()) fail("'" + command_ + "' needs " + std::string(what));
    return words_[next_++];
}

const std::string& Arguments::take_bare(std::string_view what) {
    const Word& word = take(what);
    if (word.quoted)
        fail("'" + command_ + "' needs " + std::string(what) + ", not the text " +
             quote(word.text));
    return word.text;
}

void Arguments::finish() const {
    if (!empty())
        fail("unexpected " + shown_word(words_[next_]) + " at the end of '" + command_ + "'");
}

}  // namespace kestrel::host
