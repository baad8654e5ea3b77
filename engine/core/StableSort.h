#pragma once
// A stable sort compiled once for every element type and order: each std::stable_sort is a few
// KB of code for its type and comparison, and the browser downloads every copy. The positions
// are sorted by one compiled std::stable_sort, then the elements are moved into their order.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
using Before = bool (*)(const void* context, std::size_t a, std::size_t b);
// The positions 0..count-1 in a stable order by `before`.
std::vector<std::size_t> StableOrder(std::size_t count, Before before, const void* context);
} // namespace detail

// As std::stable_sort(items.begin(), items.end(), less).
template <class T, class Less>
void StableSort(std::vector<T>& items, Less less) {
    if (items.size() < 2) return;
    struct Context {
        const std::vector<T>* Items;
        const Less* Order;
    } context{&items, &less};
    auto before = [](const void* c, std::size_t a, std::size_t b) {
        const Context& x = *static_cast<const Context*>(c);
        return static_cast<bool>((*x.Order)((*x.Items)[a], (*x.Items)[b]));
    };
    const std::vector<std::size_t> order = detail::StableOrder(items.size(), before, &context);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}

} // namespace engine
