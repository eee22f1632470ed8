#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClipLibrary.h"
#include "framework/GameAudioClips.h"

namespace {

using arcade::GameAudioClips;

// Every clip name the game asks for, written out independently of the table.
const std::set<std::string> kMusic = {"casino_bgm_02", "flip_card_bgm"};
// Adding a clip to the table means adding its name here or in kMusic as well, since both sets are
// compared in full.
const std::set<std::string> kEffects = {
    "button_click",
    "trade",
    "jackpot_full_bar",
    "hourly_bonus_collect",
    "coinattack",
    "coin_coinsdrop_02",
    "chip_collect",
    "chip_fall",
    "bomb_explosion",
    "bomb_prepare",
    "coin_add_collect",
    "casino_spinwheel_new",
    "casino_jackpot_collect",
    "wall_disappear",
    "wall_appear_02",
    "levelup",
    "hammer_attack",
    "flip_chest_level_up",
    "flip_chest_bar_up",
    "flip_card",
    "dropcoin",
    "collection_show",
    "cointower",
    "coinrush",
    "coin_waste",
    "coin_jackpot_popup_02",
    "coin_collect",
    "coin_box_gift_out",
    "coin_box_exp_up",
    "coin_add",
    "cash_token",
    "bigcoin_hit",
    "bigcoin_fall",
    "additionchip",
    "Jackpot_reward_02",
    "jackpot_win",
    "jackpotnew",
    "tower",
    "prize_window",
    "prize_sorry",
    // The bonus games' own, made by the synthesiser.
    "scratch_loop",
    "wheel_tick",
};

TEST(GameAudioClipsTest, TableHoldsEveryGameClipWithAPlausibleLength) {
    std::set<std::string> music, effects;
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        if (e.music) {
            // The set's insert reports false for a name it already holds, which is how a duplicate
            // row is caught; comparing the sets later would not show it.
            EXPECT_TRUE(music.insert(e.name).second) << "twice";
            EXPECT_GE(e.seconds, 30.f);
            EXPECT_LE(e.seconds, 60.f);
        } else {
            EXPECT_TRUE(effects.insert(e.name).second) << "twice";
            EXPECT_GE(e.seconds, 0.2f);
            EXPECT_LE(e.seconds, 2.f);
        }
    }
    // Equality works both ways: it fails on a missing name, an extra one, or a clip listed as the
    // wrong kind.
    EXPECT_EQ(music, kMusic);
    EXPECT_EQ(effects, kEffects);
}

TEST(GameAudioClipsTest, StandInsFillOnlyTheGapsLeftByRealClips) {
    engine::AudioClipLibrary::Clear();
    // 800 mono samples at 8000 Hz make a real clip of 0.1 s.
    auto real = engine::AudioClip::FromPcm("button_click", 8000, 1, std::vector<int16_t>(800, 1));
    ASSERT_TRUE(real.ok());
    ASSERT_TRUE(engine::AudioClipLibrary::Register("Audio", real.value()).ok());

    // One effect is already taken by the real clip, hence the minus one: 2 + 42 - 1 = 43 are added
    // and the library ends with 44.
    EXPECT_EQ(GameAudioClips::RegisterStandIns(),
              static_cast<int>(kMusic.size() + kEffects.size() - 1));
    EXPECT_EQ(engine::AudioClipLibrary::Load("Audio", "button_click"), real.value());
    EXPECT_EQ(engine::AudioClipLibrary::LoadAll("Audio").size(), kMusic.size() + kEffects.size());
    auto bgm = engine::AudioClipLibrary::Load("Audio", "casino_bgm_02");
    ASSERT_NE(bgm, nullptr);
    EXPECT_FALSE(bgm->hasSamples());
    EXPECT_FLOAT_EQ(bgm->length(), 48.f);

    EXPECT_EQ(GameAudioClips::RegisterStandIns(), 0);  // a second call adds nothing
    engine::AudioClipLibrary::Clear();
}

}  // namespace
