#include "engine/store/StoredValue.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"

namespace {

// A log line shows what a key holds by its stored type, so a number is not
// mistaken for an empty text.
TEST(StoredValueTest, ShowsEachTypeAsStored) {
    auto store = engine::KeyValueStore::OpenInMemory();
    ASSERT_TRUE(store->SetInt("int", 20240501).ok());
    ASSERT_TRUE(store->SetInt("zero", 0).ok());
    ASSERT_TRUE(store->SetFloat("float", 2.5f).ok());
    ASSERT_TRUE(store->SetString("text", "Klingon").ok());
    ASSERT_TRUE(store->SetString("empty", "").ok());
    ASSERT_TRUE(store->SetString("huge", std::string(1 << 20, 'k')).ok());
    EXPECT_EQ(engine::QuoteStored(*store, "int"), "20240501");
    EXPECT_EQ(engine::QuoteStored(*store, "zero"), "0");
    EXPECT_EQ(engine::QuoteStored(*store, "float"), "2.5");
    EXPECT_EQ(engine::QuoteStored(*store, "text"), "\"Klingon\"");
    EXPECT_EQ(engine::QuoteStored(*store, "empty"), "\"\"");
    EXPECT_EQ(engine::QuoteStored(*store, "missing"), "(nothing)");
    EXPECT_NE(engine::QuoteStored(*store, "huge").find("(cut from 1048576 bytes)"),
              std::string::npos);
}

}  // namespace
