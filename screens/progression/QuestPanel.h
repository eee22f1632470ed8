#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "screens/hud/BalanceLabels.h"

class QuestItemCard;

// The collection: one card per quest item in a scrolling list, the
// balances, the shop buttons, the daily quest's entry, and the offer to drop
// a missing piece for a video. Pieces won on the tray count here.
class QuestPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::GameObject> CollectTip;
    engine::Ref<engine::GameObject> VideoPanel;
    engine::Ref<engine::ui::Image> VideoIcon;
    engine::Ref<engine::ui::Button> Video_btn_Drop;
    // Closes the drop offer without a video.
    engine::Ref<engine::ui::Button> btn_CloseVideo;
    engine::Ref<engine::ui::Button> btn_CoinOpen, btn_CashOpen;
    engine::Ref<engine::ui::Button> btn_Close;
    // Opens the daily quest; its text shows the quest's progress.
    engine::Ref<engine::ui::Button> btn_Daily;
    engine::Ref<engine::ui::Text> DailyText;
    engine::Ref<engine::ui::Image> DailyIcon;
    engine::Ref<engine::ui::UIRect> Content;
    engine::Ref<engine::ui::ScrollView> Scroll;
    std::vector<std::string> ItemSpr;
    engine::Ref<engine::ui::UIRect> CoinPos;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText;

    // Wires the buttons, makes one record per quest item where the table
    // lacks them, and takes a card per item from the pool.
    void PoolAwake() override;
    // Shows the guide's pointer at guide step 3 (then step 4, saved).
    void Show() override;

    // Piece `index` of item `i` was won: counted, saved, every card and the
    // menu counts refreshed, the tray's item weights rebuilt, and the HUD's
    // item-gained effect played. A piece that names no item counts nothing.
    void AddQuestCount(int i, int index);
    // Cards with a reward to collect or an upgrade to make.
    int GetClaimCount() const;
    // Offers a video drop of the piece pictured `spr`; `del` runs after a
    // successful video.
    void OpenVideoPanel(const std::string& spr, std::function<void()> del);
    // The coin and cash labels.
    BalanceLabels balances;
    // The daily quest's entry: its picture and progress.
    void RefreshDaily();
    void RefreshCards();

    const std::vector<engine::Ref<QuestItemCard>>& Cards() const { return _questItems; }

    static constexpr float kCardHeight = 470.f;
    static constexpr float kCardGap = 28.f;

    // The menu's counts (its badge shows the claims here).
    static void RefreshMenuCounts();

private:
    void OnVideoDrop();
    // Makes a record per quest item where the table lacks one, and a card
    // per item; nothing before the save record exists.
    void EnsureCards();

    std::vector<engine::Ref<QuestItemCard>> _questItems;
    std::function<void()> _videoDel;
};
