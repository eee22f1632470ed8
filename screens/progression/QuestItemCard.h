#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "game/state/QuestType.h"

// One quest item's card on the quest page: its three pieces with their
// counts, its level stars and its buttons. Levels 0 to 10; at level L each
// piece is needed 2L + 1 times to upgrade, and the upgrade unlocks a collect
// of 10L + 20 coins that must be taken before the next upgrade. A missing
// piece can be dropped onto the tray for a video once per level, and item 0
// has one free drop. Pooled, many instances.
class QuestItemCard : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    // Level stars: lit up to the level.
    std::vector<engine::Ref<engine::ui::Image>> Star;
    std::array<engine::Ref<engine::ui::Image>, QuestType::kPieces> img_quests;
    std::array<engine::Ref<engine::ui::Text>, QuestType::kPieces> amounts;
    // Each piece's name, under its picture.
    std::array<engine::Ref<engine::ui::Text>, QuestType::kPieces> names;
    engine::Ref<engine::ui::Text> des;
    // The item's theme, above its pieces.
    engine::Ref<engine::ui::Text> Title;
    engine::Ref<engine::ui::Button> btn_Upgrade, btn_Drop, btn_Free, btn_Collect;
    QuestType questType;

    void PoolAwake() override;

    // Keeps item number `index` and a copy of `type`; piece picture k is
    // spr[3 x index + k] (missing pictures stay blank); refreshes.
    void Init(int index, const std::vector<std::string>& spr, const QuestType& type);
    void RefreshUI();
    // A reward waits to be collected, or an upgrade can be made.
    bool GetClaim() const;
    int Index() const { return _index; }
    // The upgrade's reward as shown (10L + 20 coins).
    int CoinReward() const { return _coin; }

    void Upgrade();
    void Collect();
    void Drop();
    void Free();

    // Writes the copy back into the save record's table and saves.
    void WriteBack();

    static constexpr int kMaxLevel = QuestType::kLevels;
    static int Need(int level) { return 2 * level + 1; }

    // Colours of a count below and at its need.
    static constexpr glm::vec4 kShort{1.f, 0.f, 0.f, 1.f};
    static constexpr glm::vec4 kEnough{0.f, 1.f, 0.f, 1.f};

private:
    // The first piece whose count is below the level's need; -1 when none.
    int FirstMissing() const;
    int Count(int piece) const;
    // Drops piece `piece` of this item onto the tray with its appear effect.
    void DropPiece(int piece) const;

    int _coin = 0;
    int _index = 0;
    std::vector<std::string> _pictures;
};
