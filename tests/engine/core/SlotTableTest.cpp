#include "engine/core/SlotTable.h"

#include <deque>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::SlotTable;

TEST(SlotTableTest, HandlesGoStaleWhenTheirObjectGoesAndSlotsAreReusedLastFreedFirst) {
    SlotTable<std::string> table;
    const uint32_t a = table.Acquire();
    const uint32_t b = table.Acquire();
    const uint32_t genA = table.Generation(a);
    EXPECT_EQ(genA, 1u);
    table[a] = "a";
    ASSERT_NE(table.Find(a, genA), nullptr);
    EXPECT_EQ(*table.Find(a, genA), "a");
    // A zeroed handle never names a live object.
    EXPECT_FALSE(table.IsLive(a, 0));

    table.Release(b);
    table.Release(a);
    EXPECT_FALSE(table.IsLive(a, genA));
    EXPECT_EQ(table.Find(a, genA), nullptr);
    EXPECT_EQ(table.Acquire(), a);
    EXPECT_EQ(table.Acquire(), b);
    EXPECT_TRUE(table.IsLive(a, table.Generation(a)));
    EXPECT_FALSE(table.IsLive(a, genA));
    EXPECT_FALSE(table.IsLive(7, 1));
    EXPECT_EQ(table.size(), 2u);
}

TEST(SlotTableTest, AKilledSlotStaysOutOfUseUntilFreed) {
    SlotTable<int, std::deque> table;
    const uint32_t a = table.Acquire();
    const uint32_t gen = table.Generation(a);
    table.Kill(a);
    EXPECT_FALSE(table.IsLive(a, gen));
    EXPECT_NE(table.Acquire(), a);
    table.Free(a);
    EXPECT_EQ(table.Acquire(), a);
}

}  // namespace
