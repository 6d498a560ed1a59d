#include "host/core/variables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace kestrel::host {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// "name : 1" and "NAME:1" are one key: the name trimmed and upper-cased, then
// ':' and the trimmed index when there is one; never longer than the text.
// Each character is handed to `put` in turn.
template <typename Put>
void write_named_key(std::string_view name_and_index, Put put) {
    std::string_view name = name_and_index, index;
    if (auto colon = name_and_index.rfind(':'); colon != std::string_view::npos) {
        name = name_and_index.substr(0, colon);
        index = trim(name_and_index.substr(colon + 1));
    }
    for (char c : trim(name)) put(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (!index.empty()) {
        put(':');
        for (char c : index) put(c);
    }
}

std::string named_key(std::string_view name_and_index) {
    std::string key;
    write_named_key(name_and_index, [&](char c) { key += c; });
    return key;
}

}  // namespace

VariableStore::VariableStore(const VariableStore& other) : named_(other.named_) {
    for (const Slot& each : other.slots_) slot(each.token) = each;
}

VariableStore::Slot& VariableStore::slot(std::int32_t token) {
    Slot** entry = nullptr;
    if (token >= 0 && token < small_token_limit) {
        const auto at = static_cast<std::size_t>(token);
        if (at >= small_index_.size()) small_index_.resize(at + 1, nullptr);
        entry = &small_index_[at];
    } else {
        entry = &large_index_.try_emplace(token, nullptr).first->second;
    }
    if (!*entry) *entry = &slots_.emplace_back(Slot{.token = token});
    return **entry;
}

namespace {

auto named_entry(const std::vector<std::pair<std::string, double>>& named, std::string_view key) {
    return std::lower_bound(named.begin(), named.end(), key,
                            [](const auto& entry, std::string_view wanted) {
                                return std::string_view(entry.first) < wanted;
                            });
}

double named_value(const std::vector<std::pair<std::string, double>>& named, std::string_view key) {
    auto found = named_entry(named, key);
    return found != named.end() && found->first == key ? found->second : 0.0;
}

}  // namespace

double VariableStore::get_named(std::string_view name_and_index) const {
    // A key of the usual length is built on the stack: calculator code read on
    // every update cycle allocates nothing.
    char key[128];
    std::size_t length = 0;
    if (name_and_index.size() <= sizeof key) {
        write_named_key(name_and_index, [&](char c) { key[length++] = c; });
        return named_value(named_, std::string_view(key, length));
    }
    return named_value(named_, named_key(name_and_index));
}

void VariableStore::set_named(std::string_view name_and_index, double value) {
    std::string key = named_key(name_and_index);
    auto found = named_entry(named_, key);
    if (found != named_.end() && found->first == key)
        named_[static_cast<std::size_t>(found - named_.begin())].second = value;
    else
        named_.emplace(found, std::move(key), value);
}

void VariableStore::clear() {
    for (Slot& each : slots_) each = Slot{.token = each.token};
    named_.clear();
}

std::optional<std::string_view> calculator_code_value_name(std::string_view code) {
    code = trim(code);
    if (code.size() <= 4 || code.front() != '(' || code.back() != ')') return std::nullopt;
    std::string_view inside = trim(code.substr(1, code.size() - 2));
    if (inside.size() <= 2 || (inside[0] != 'A' && inside[0] != 'a') || inside[1] != ':')
        return std::nullopt;
    inside.remove_prefix(2);
    for (char c : inside)
        if (c == '(' || c == ')') return std::nullopt;
    if (auto comma = inside.find(','); comma != std::string_view::npos)
        inside = inside.substr(0, comma);
    return inside;
}

double evaluate_calculator_code(std::string_view code, const VariableStore& variables) {
    if (std::optional<std::string_view> name = calculator_code_value_name(code))
        return variables.get_named(*name);
    std::string number(trim(code));
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    return (!number.empty() && end && *end == '\0') ? value : 0.0;
}

}  // namespace kestrel::host
