// The engine's stable sort must order exactly as std::stable_sort: equal keys keep their order
// (the update order of components of one execution order, events at one time), elements that
// can only be moved survive, and short lists are left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/StableSort.h"

namespace {

using Item = std::pair<int, std::string>;

TEST(StableSort, OrdersAsTheStandardStableSort) {
    const std::vector<std::vector<Item>> cases = {
        {},
        {{1, "only"}},
        {{2, "a"}, {1, "b"}},
        {{1, "a"}, {1, "b"}, {1, "c"}},                           // all equal: untouched
        {{3, "a"}, {1, "b"}, {3, "c"}, {2, "d"}, {1, "e"}, {3, "f"}}, // runs of equal keys
        {{5, "a"}, {4, "b"}, {3, "c"}, {2, "d"}, {1, "e"}},       // reversed
    };
    auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    for (const auto& input : cases) {
        std::vector<Item> expected = input, got = input;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        engine::StableSort(got, byKey);
        EXPECT_EQ(got, expected) << "for " << input.size() << " items";
    }
    // Longer than std::stable_sort's insertion-sort run, with many ties.
    std::vector<Item> many;
    for (int i = 0; i < 300; ++i) many.emplace_back((i * 7919) % 13, std::to_string(i));
    std::vector<Item> expected = many;
    std::stable_sort(expected.begin(), expected.end(), byKey);
    engine::StableSort(many, byKey);
    EXPECT_EQ(many, expected);
}

TEST(StableSort, MovesElementsThatCannotBeCopied) {
    std::vector<std::unique_ptr<int>> items;
    for (int v : {3, 1, 2, 1}) items.push_back(std::make_unique<int>(v));
    const int* firstOne = items[1].get();
    engine::StableSort(items, [](const auto& a, const auto& b) { return *a < *b; });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].get(), firstOne); // the earlier of the two ones stays first
    EXPECT_EQ(*items[1], 1);
    EXPECT_EQ(*items[2], 2);
    EXPECT_EQ(*items[3], 3);
}

} // namespace
