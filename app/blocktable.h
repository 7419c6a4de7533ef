#pragma once

#include <cstddef>

// A kind's register table lists one block per block kind, in the order of its
// kind enumeration, so that a block is found by its kind's number; each table
// checks that at compile time with inKindOrder.
namespace BlockTable {

template <typename Block, std::size_t N> constexpr bool inKindOrder(const Block (&blocks)[N], std::size_t kindCount)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(blocks[i].kind) != i)
            return false;
    }
    return N == kindCount;
}

} // namespace BlockTable
