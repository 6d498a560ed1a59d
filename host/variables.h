// The host's variables: values by token, and named simulation values as
// calculator code reads them. An unset variable reads 0.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::host {

class VariableStore {
public:
    double get(std::int32_t token) const;
    void set(std::int32_t token, double value) { tokens_[token] = value; }
    // Whether the token has been set since the store was made or cleared.
    bool has(std::int32_t token) const { return tokens_.contains(token); }

    // Named values are keyed "NAME:INDEX" (or "NAME" without an index);
    // names compare without regard to case and surrounding blanks.
    double get_named(std::string_view name_and_index) const;
    void set_named(std::string_view name_and_index, double value);

    void clear();

private:
    std::map<std::int32_t, double> tokens_;
    std::map<std::string, double, std::less<>> named_;
};

// Evaluates calculator code: a number, or a simulation value in the form
// (A:NAME:INDEX,unit) or (A:NAME,unit), read from the store in the unit the
// scenario set it in. Anything else gives 0.
double evaluate_calculator_code(std::string_view code, const VariableStore& variables);

// The simulation value a calculator code reads, "NAME:INDEX" or "NAME" as
// set_named takes it; none for a number or anything else.
std::optional<std::string_view> calculator_code_value_name(std::string_view code);

}  // namespace kestrel::host
