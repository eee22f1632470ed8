// The checks below are debug-build assertions; this file turns them on whatever the
// build type. Only a Result of a type local to this file is used, so no other file
// shares (and could be given) these instantiations.
#undef NDEBUG
#include "engine/core/Result.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Coins {
    int count = 0;
};

using CoinsResult = engine::Result<Coins>;

CoinsResult Failed() {
    return engine::Error{"store is damaged"};
}

TEST(ResultMisuseDeathTest, ReadingTheWrongSideOfAResultAsserts) {
    EXPECT_DEATH((void)Failed().value(), "value\\(\\) of a failed Result");
    const CoinsResult failed = Failed();
    EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failed Result");
    const CoinsResult ok = Coins{3};
    EXPECT_DEATH((void)ok.error(), "error\\(\\) of a successful Result");
    // The right side reads normally.
    EXPECT_EQ(ok.value().count, 3);
    EXPECT_EQ(failed.error().message, "store is damaged");
}

}  // namespace
