#pragma once

#include <array>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ScratchCardPage.h"
#include "game/rules/ScratchCardGame.h"
#include "screens/hud/BalanceLabels.h"

// The lottery card: a ticket buys a card whose cover the finger scratches
// off; each of the player's numbers that matches one of the two winning
// numbers pays the coin prize printed under it. A win is collected or
// doubled for a video; a losing card may be swapped for a free one for a
// video.
class ScratchCardPanel : public arcade::ScratchCardPage {
public:
    static constexpr int kNumbers = ScratchCardGame::kNumbers;
    static constexpr const auto& moneys = ScratchCardGame::moneys;
    static constexpr int kWinningPrizes = ScratchCardGame::kWinningPrizes;
    static constexpr float kResultDelay = 1.f;
    using Card = ScratchCardGame::Card;

    static void BuildTemplate(engine::GameObject& root);
    // Pays, as if collected, the card the last run dealt and never paid.
    static void PayStored();

    std::vector<engine::Ref<engine::ui::Text>> yourNum, numText;
    std::vector<engine::Ref<engine::GameObject>> card_circle;
    std::array<engine::Ref<engine::ui::Text>, 2> winNum;
    std::vector<engine::Ref<engine::GameObject>> card_circles;
    int getMoney = 0;
    engine::Ref<engine::ui::Text> ticketText, ticket2Text, ItemAmount;
    engine::Ref<engine::GameObject> winbg, losebg;
    // Under the card while it is being scratched.
    engine::Ref<engine::GameObject> scratchHint;
    engine::Ref<engine::ui::Button> btn_PlayOn, btn_Double, btn_New, btn_Video, btn_CoinOpen,
        btn_CashOpen, btn_Close;
    // Opens the odds page over the game.
    engine::Ref<engine::ui::Button> btn_Odds;
    engine::Ref<engine::ui::UIRect> coinPos;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText;

    void PoolAwake() override;
    // Hides the banner while open; a card left unfinished is still there.
    void Show() override;
    // A win left on the panel is collected first, so closing loses nothing.
    void Hide() override;
    // Closes, except while a card is being scratched or its result is due.
    bool OnBack() override;
    void Update() override;

    void RefreshTicketUI();
    // The coin and cash labels.
    BalanceLabels balances;
    GameEvents::Subscription ticketsChanged_;
    void PurchaseListener() override;
    void StartScrapingCard() override;
    void OnCompleted(float progress) override;
    void ShowPurchase();
    void ShowBuyLotteryPanel();

    // The card in play (dealt, not yet paid or replaced).
    const Card& Current() const { return card_; }
    // A card is dealt and its result has not been shown yet.
    bool InPlay() const { return inPlay_; }
    // The scratching sound is playing.
    bool Scratching() const { return scratching_; }

private:
    // Deals a new card and records what it pays as owed, without saving:
    // the caller's save commits the card with what paid for it.
    void DealOwed();
    void ShowResult();
    // Pays the current win once, `multiple` times over.
    void Collect(int multiple);
    void OnPlayOn();
    void OnDouble();
    void StopScratchSound();
    void OnVideoCard();
    void SetClose();

    Card card_;
    bool inPlay_ = false;
    bool paid_ = true;
    // Bumped by every deal, so a late result of an earlier card does nothing.
    int deal_ = 0;
    bool scratching_ = false;
    uint64_t maskSeen_ = 0;
    float sinceErase_ = 1.f;
};
