#include "framework/GameAudioClips.h"

#include <array>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "framework/MusicUtil.h"

namespace arcade {
namespace {

constexpr std::array<GameAudioClips::Entry, 44> kClips{{
    {"casino_bgm_02", 48.f, true},
    {"flip_card_bgm", 32.f, true},
    {"button_click", 0.2f, false},
    {"trade", 0.6f, false},
    {"jackpot_full_bar", 1.5f, false},
    {"hourly_bonus_collect", 1.2f, false},
    {"coinattack", 0.5f, false},
    {"coin_coinsdrop_02", 0.8f, false},
    {"chip_collect", 0.4f, false},
    {"chip_fall", 0.3f, false},
    {"bomb_explosion", 1.4f, false},
    {"bomb_prepare", 1.0f, false},
    {"coin_add_collect", 1.0f, false},
    {"casino_spinwheel_new", 2.0f, false},
    {"casino_jackpot_collect", 1.8f, false},
    {"wall_disappear", 0.7f, false},
    {"wall_appear_02", 0.7f, false},
    {"levelup", 1.6f, false},
    {"hammer_attack", 0.6f, false},
    {"flip_chest_level_up", 1.2f, false},
    {"flip_chest_bar_up", 0.5f, false},
    {"flip_card", 0.3f, false},
    {"dropcoin", 0.25f, false},
    {"collection_show", 0.9f, false},
    {"cointower", 1.3f, false},
    {"coinrush", 1.5f, false},
    {"coin_waste", 0.4f, false},
    {"coin_jackpot_popup_02", 1.2f, false},
    {"coin_collect", 0.4f, false},
    {"coin_box_gift_out", 0.9f, false},
    {"coin_box_exp_up", 0.6f, false},
    {"coin_add", 0.3f, false},
    {"cash_token", 0.5f, false},
    {"bigcoin_hit", 0.4f, false},
    {"bigcoin_fall", 0.6f, false},
    {"additionchip", 0.5f, false},
    {"Jackpot_reward_02", 2.0f, false},
    {"jackpot_win", 2.0f, false},
    {"jackpotnew", 1.8f, false},
    {"tower", 1.0f, false},
    {"prize_window", 1.1f, false},
    {"prize_sorry", 0.8f, false},
    {"scratch_loop", 0.6f, false},
    {"wheel_tick", 0.2f, false},
}};

}  // namespace

std::span<const GameAudioClips::Entry> GameAudioClips::Table() {
    return kClips;
}

int GameAudioClips::RegisterStandIns() {
    int added = 0;
    for (const Entry& e : kClips) {
        if (engine::AudioClipLibrary::Load(MusicUtil::ResourceAudioPath, e.name))
            continue;
        auto clip = engine::AudioClip::Silent(e.name, e.seconds);
        auto status = clip ? engine::AudioClipLibrary::Register(MusicUtil::ResourceAudioPath,
                                                                std::move(clip).value())
                           : engine::Status(clip.error());
        if (!status) {
            engine::Log::Warning("GameAudioClips: " + status.error().message);
            continue;
        }
        ++added;
    }
    return added;
}

}  // namespace arcade
