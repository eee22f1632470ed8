#include "game/rules/DailyQuest.h"

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "game/state/GameEvents.h"
#include "game/state/GameSession.h"

namespace {

using engine::DateTime;

DateTime::TimeSpan QuestLength() {
    return DateTime::TimeSpan::FromSeconds(DailyQuest::kHours * 3600.0);
}

void Changed() {
    GameEvents::Main().questChanged.Publish();
}

}  // namespace

const std::array<std::string, DailyQuest::kKinds>& DailyQuest::Names() {
    static const std::array<std::string, kKinds> names = {
        "Bonus chips",     "Exp chips",         "Cash chips",
        "Wall chips",      "Jackpot chips",     "CoinBag chips",
        "Prize chips",     "Push chips",        "PowerUp chips",
        "FlipCards chips", "ScratchCard chips", "SpinWheel chips",
        "BigCoin chips",   "MegaDozer chips",   "Video"};
    return names;
}

DailyQuest::Quest DailyQuest::Draw() {
    if (engine::Random::Range(0, 100) < kVideoChance)
        return {kVideoKind, kVideoTarget};
    return {engine::Random::Range(0, kKinds - 1), kChipTarget};
}

void DailyQuest::Count(int kind) {
    if (GameSession* mgr = GameSession::Existing())
        mgr->dailyQuest.Add(kind);
}

void DailyQuest::TakeUp() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    _ready = true;
    const bool known = info->QuestIndex >= 0 && info->QuestIndex < kKinds && info->QuestTarget >= 1;
    if (!known) {
        Redraw();
        return;
    }
    _index = info->QuestIndex;
    _target = info->QuestTarget;
    // No quest runs longer than a day: an end further off was stamped by
    // a clock set forward, so the quest gets its day from now.
    if (info->QuestTime - DateTime::Now() > QuestLength()) {
        info->QuestTime = DateTime::Now() + QuestLength();
        info->Save();
    }
    Changed();
}

int DailyQuest::Progress() const {
    const GameSave* info = GameSession::ExistingInfo();
    return info ? info->QuestProgress : 0;
}

void DailyQuest::Redraw() {
    const Quest quest = Draw();
    _target = quest.target;
    _index = quest.kind;
    if (GameSave* info = GameSession::ExistingInfo()) {
        info->QuestTarget = _target;
        info->QuestProgress = 0;
        info->QuestIndex = _index;
        info->QuestTime = DateTime::Now() + QuestLength();
        info->Save();
    }
    Changed();
}

void DailyQuest::Add(int kind) {
    if (!_ready || kind != _index || Progress() >= _target)
        return;
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    info->QuestProgress += 1;
    info->Save();
    Changed();
}

bool DailyQuest::RenewIfEnded() {
    const GameSave* info = GameSession::ExistingInfo();
    if (!info || (info->QuestTime - DateTime::Now()).Ticks() > 0)
        return false;
    Redraw();
    return true;
}
