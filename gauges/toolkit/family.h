// A family of gauges declared as rows: one row a member, in catalogue order,
// and a static_assert that the rows match the catalogue's count. Each
// member's records are built from its row by one constexpr function; the
// family's arrays of records and headers are made here, one entry a row.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace kestrel::gauges::family {

// A member's index as a constant: `decltype(i)::value` names it where the
// records of a member need it at compile time (callbacks made for it).
template <std::size_t I>
using Index = std::integral_constant<std::size_t, I>;

// {make(Index<0>{}), make(Index<1>{}), ...}: one value a member.
template <std::size_t N, typename Make>
constexpr auto per_member(Make make) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<decltype(make(Index<0>{})), N>{make(Index<I>{})...};
    }(std::make_index_sequence<N>{});
}

}  // namespace kestrel::gauges::family
