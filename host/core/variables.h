// The host's variables: values by token, and named simulation values as
// calculator code reads them. An unset variable reads 0.
//
// Every token has a slot once it is set or asked for by slot(): a flat record
// whose address stays valid as long as the store lives (clear() empties the
// slots and keeps them). The host resolves each element's source to its slot
// when the gauge is placed, so that the update cycle reads values without
// looking tokens up; a lookup by token (the module's own records) goes
// through a direct index for the usual small tokens and a hash for the rest.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrel::host {

class VariableStore {
public:
    struct Slot {
        double value = 0;
        bool set = false;  // set since the store was made or cleared
        std::int32_t token = 0;
    };

    VariableStore() = default;
    VariableStore(const VariableStore& other);
    // Not assigned over: the slots handed out must stay where they are.
    VariableStore& operator=(const VariableStore&) = delete;

    double get(std::int32_t token) const {
        const Slot* found = find(token);
        return found ? found->value : 0.0;
    }
    void set(std::int32_t token, double value) {
        Slot& entry = slot(token);
        entry.value = value;
        entry.set = true;
    }
    // Whether the token has been set since the store was made or cleared.
    bool has(std::int32_t token) const {
        const Slot* found = find(token);
        return found && found->set;
    }

    // The token's slot, made unset (reading 0) when the token has none yet.
    // The reference stays valid for the store's life.
    Slot& slot(std::int32_t token);
    // The token's slot; none when it has none yet. Allocates nothing.
    const Slot* find(std::int32_t token) const {
        if (token >= 0 && static_cast<std::size_t>(token) < small_index_.size())
            return small_index_[static_cast<std::size_t>(token)];
        if (large_index_.empty()) return nullptr;
        auto found = large_index_.find(token);
        return found == large_index_.end() ? nullptr : found->second;
    }

    // Named values are keyed "NAME:INDEX" (or "NAME" without an index);
    // names compare without regard to case and surrounding blanks.
    double get_named(std::string_view name_and_index) const;
    void set_named(std::string_view name_and_index, double value);

    // Every value unset; the slots stay where they are.
    void clear();

private:
    // Tokens below this are indexed directly (the host's own run to about 900).
    static constexpr std::int32_t small_token_limit = 1 << 16;

    std::deque<Slot> slots_;          // never moved: the index points into it
    std::vector<Slot*> small_index_;  // by token; null for a token without a slot
    std::unordered_map<std::int32_t, Slot*> large_index_;  // the other tokens
    std::vector<std::pair<std::string, double>> named_;    // by key, sorted
};

// Evaluates calculator code: a number, or a simulation value in the form
// (A:NAME:INDEX,unit) or (A:NAME,unit), read from the store in the unit the
// scenario set it in. Anything else gives 0.
double evaluate_calculator_code(std::string_view code, const VariableStore& variables);

// The simulation value a calculator code reads, "NAME:INDEX" or "NAME" as
// set_named takes it; none for a number or anything else.
std::optional<std::string_view> calculator_code_value_name(std::string_view code);

}  // namespace kestrel::host
