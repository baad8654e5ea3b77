/*
 * Sorts positions through a plain callback; entry i of the result is the old position of the
 * element that belongs at i.
 */
#include "engine/core/StableSort.h"

#include <algorithm>
#include <numeric>

namespace engine::detail {

std::vector<std::size_t> StableOrder(std::size_t count, Before before, const void* context) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(context, a, b); });
    return order;
}

} // namespace engine::detail
