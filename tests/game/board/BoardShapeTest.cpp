#include "game/board/BoardShape.h"

#include <gtest/gtest.h>

#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardTemplates.h"
#include "services/core/GameSettings.h"
#include "support/GameFixture.h"

namespace {

GameSettings Settings(const std::string& text) {
    auto s = GameSettings::FromText(text, nullptr);
    EXPECT_TRUE(s) << text;
    return s ? s.value() : GameSettings::Defaults();
}

class BoardShapeTest : public testsupport::GameFixture {
protected:
    void TearDown() override {
        GameSettings::Install(GameSettings::Defaults());
        GameFixture::TearDown();
    }

    // The cabinet as the settings build it: the low and high corners of each
    // part of that name, in the order built.
    std::vector<std::pair<glm::vec3, glm::vec3>> Parts(const std::string& text,
                                                       const std::string& name) {
        GameSettings::Install(Settings(text));
        engine::Resources::Clear();
        BoardTemplates::RegisterCabinet();
        const engine::Template* cabinet = engine::Resources::Load("Prefabs/Game/Vo_CasinoMachine");
        EXPECT_NE(cabinet, nullptr);
        std::vector<std::pair<glm::vec3, glm::vec3>> out;
        if (!cabinet)
            return out;
        for (engine::Transform* t : cabinet->Prototype()->transform()->children()) {
            if (t->gameObject()->name() != name)
                continue;
            const auto* c = t->gameObject()->GetComponent<engine::Collider>();
            const glm::vec3 at = t->localPosition(), half = c->shape().size * 0.5f;
            out.emplace_back(at - half, at + half);
        }
        return out;
    }
};

}  // namespace

// Out of the box the board is the one the layout names.
TEST_F(BoardShapeTest, TheShippedSettingsGiveTheLayoutsBoard) {
    const BoardShape shape = BoardShape::FromSettings(GameSettings::Defaults());
    EXPECT_EQ(shape.sideRailFrontZ, BoardLayout::kSideRailFrontZ);
    EXPECT_EQ(shape.sideRailTopY, BoardLayout::kSideRailTopY);
    EXPECT_EQ(shape.halfWidth, BoardLayout::kHalfWidth);
    for (const BoardShape::Parameter& p : BoardShape::Parameters()) {
        EXPECT_LE(p.lo, BoardShape{}.*p.field) << p.key;
        EXPECT_GE(p.hi, BoardShape{}.*p.field) << p.key;
    }
}

TEST_F(BoardShapeTest, AValueOutsideItsRangeKeepsTheDefaultAndIsNamed) {
    constexpr float kFront = BoardLayout::kSideRailFrontZ, kTop = BoardLayout::kSideRailTopY,
                    kWidth = BoardLayout::kHalfWidth;
    const struct {
        const char* text;
        float frontZ, topY, halfWidth;
        const char* problem;
    } cases[] = {
        {R"({"board_side_rail_front_z": -8.25, "board_side_rail_top_y": 0.3})", -8.25f, 0.3f,
         kWidth, nullptr},
        {R"({"board_half_width": 3.2})", kFront, kTop, 3.2f, nullptr},
        // Past the front edge the rails would close the catcher's corners.
        {R"({"board_side_rail_front_z": -1})", kFront, kTop, kWidth,
         "setting 'board_side_rail_front_z' must be from -12.5 to -2.5; using -7.95"},
        {R"({"board_side_rail_top_y": -3, "board_half_width": 3.0})", kFront, kTop, 3.0f,
         "setting 'board_side_rail_top_y' must be from -0.28 to 3; using 0.6"},
        {R"({"board_half_width": 9})", kFront, kTop, kWidth,
         "setting 'board_half_width' must be from 2.6 to 4.5; using 3.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const BoardShape shape = BoardShape::FromSettings(Settings(c.text), &problems);
        EXPECT_FLOAT_EQ(shape.sideRailFrontZ, c.frontZ);
        EXPECT_FLOAT_EQ(shape.sideRailTopY, c.topY);
        EXPECT_FLOAT_EQ(shape.halfWidth, c.halfWidth);
        if (c.problem)
            EXPECT_EQ(problems, std::vector<std::string>{c.problem});
        else
            EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

// The settings reach the cabinet's colliders: the rails end and stand where
// they say, and a narrower tray takes its rails and gutters in with it.
TEST_F(BoardShapeTest, TheCabinetIsBuiltToTheSettings) {
    const auto shipped = Parts("{}", "SideRail");
    ASSERT_EQ(shipped.size(), 2u);
    EXPECT_NEAR(shipped[0].second.z, BoardLayout::kSideRailFrontZ, 1e-4);
    EXPECT_NEAR(shipped[0].second.y, BoardLayout::kSideRailTopY, 1e-4);
    EXPECT_NEAR(shipped[0].second.x, BoardLayout::kCentreX - BoardLayout::kHalfWidth, 1e-4);

    const auto rails = Parts(
        R"({"board_side_rail_front_z": -8.5, "board_side_rail_top_y": 0.2, "board_half_width": 3.2})",
        "SideRail");
    ASSERT_EQ(rails.size(), 2u);
    for (const auto& [lo, hi] : rails) {
        EXPECT_NEAR(hi.z, -8.5f, 1e-4);
        EXPECT_NEAR(hi.y, 0.2f, 1e-4);
    }
    EXPECT_NEAR(rails[0].second.x, BoardLayout::kCentreX - 3.2f, 1e-4);
    EXPECT_NEAR(rails[1].first.x, BoardLayout::kCentreX + 3.2f, 1e-4);
    const auto tray = Parts(R"({"board_half_width": 3.2})", "Tray");
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_NEAR(tray[0].second.x - tray[0].first.x, 6.4f, 1e-4);
    const auto gutter = Parts(R"({"board_half_width": 3.2})", "CoinDeathLeft");
    ASSERT_EQ(gutter.size(), 1u);
    EXPECT_NEAR(gutter[0].second.x, BoardLayout::kCentreX - 3.2f, 1e-4);
}
