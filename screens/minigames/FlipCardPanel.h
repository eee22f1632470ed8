#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StateAnimation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "game/rules/FlipCardChest.h"
#include "game/state/FlipCardGame.h"
#include "screens/hud/BalanceLabels.h"

class FlipCard;

// The flip-card bonus game, opened by a flip-card chip won on the board: the
// player picks three face-down cards, their numbers fill the chest bar and a
// full bar raises the chest a grade; after each deal the player pays cash to
// play on or claims, and the opened chest's coin pile and prizes drop onto
// the tray. Nothing is credited directly; the only balance it touches is the
// cash spent on playing on.
class FlipCardPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    // True while the page is open: the tray takes no taps and a further
    // flip-card chip does not reopen it.
    static inline bool isOpenCard = false;

    static constexpr int kGrades = FlipCardChest::kGrades;
    static constexpr int kSlots = FlipCardChest::kSlots;
    static constexpr const auto& coins = FlipCardChest::coins;
    static constexpr const auto& rewardCoinsMin = FlipCardChest::rewardCoinsMin;
    static constexpr const auto& rewardCoinsMax = FlipCardChest::rewardCoinsMax;
    static constexpr const auto& rewardItem = FlipCardChest::rewardItem;
    static constexpr const auto& cash = FlipCardChest::cash;
    static constexpr std::array<const char*, kGrades> rareChance{"Low", "Good", "Great",
                                                                 "Excellent", "Wonderful"};
    // The table keys of rareChance, as the offer shows them.
    static constexpr std::array<const char*, kGrades> rareChanceKey{
        "flip_rare_low", "flip_rare_good", "flip_rare_great", "flip_rare_excellent",
        "flip_rare_wonderful"};

    // A chest grade's look: body, bands and trim, and its name (in English
    // and as the table key shown under the chest).
    struct ChestMaterial {
        const char* name;
        const char* key;
        glm::vec4 body;
        glm::vec4 band;
        glm::vec4 glow;
    };
    // One per grade.
    static const std::vector<ChestMaterial>& Mat();
    // The card colours, one per card.
    static const std::vector<glm::vec4>& cardColor();
    // Prize pictures by prize number (0 the quest item, then the pieces),
    // FlipCardChest::kPrizes of them.
    static const std::vector<std::string>& RewardSpr();

    // The coin piles a chest of `grade` can hold, as the play-on offer shows
    // them ("2-4"): the draw's upper bound is exclusive, so its last pile is
    // one below it.
    static std::string CoinRangeText(int grade);

    // What the last run left of the game: a claimed chest goes onto the tray
    // as if collected, coins still owed drop, and a game in play (or a
    // ticket held) opens the page, which resumes it. Called once the board
    // is laid.
    static void SettleStored();

    std::vector<engine::Ref<engine::ui::Button>> Card;
    std::vector<engine::Ref<engine::ui::Text>> NumText;
    std::vector<engine::Ref<FlipCard>> ef_mesh_card;
    // Each card's holder: its place on the row, the fan and the deal.
    std::vector<engine::Ref<engine::ui::StateAnimation>> CardHolders;
    engine::Ref<engine::ui::StateAnimation> Cards_Item_Position;
    engine::Ref<engine::ui::StateAnimation> ChestAnim;
    engine::Ref<engine::GameObject> chest1, chest2;
    engine::Ref<engine::GameObject> chestLid;
    engine::Ref<engine::ui::StateAnimation> ef_chest_change, OpenEffect;
    engine::Ref<engine::ui::Slider> CoinSlider;
    engine::Ref<engine::ui::Text> TextL, TextR;
    std::vector<engine::Ref<engine::GameObject>> Star1, Star2;
    engine::Ref<engine::GameObject> StarRow;
    engine::Ref<engine::GameObject> BarRow;
    engine::Ref<engine::ui::StateAnimation> Reward;
    engine::Ref<engine::ui::Text> RewardCoin1, RewardProp1, RareChance1;
    engine::Ref<engine::ui::Text> RewardCoin2, RewardProp2, RareChance2;
    engine::Ref<engine::ui::Text> Cash;
    engine::Ref<engine::ui::Button> btn_PlayOn, btn_Claim, btn_Open;
    engine::Ref<engine::ui::StateAnimation> OpenReward;
    std::vector<engine::Ref<engine::ui::Text>> items;
    std::vector<engine::Ref<engine::ui::Text>> itemAmounts;
    engine::Ref<engine::ui::Button> btn_Back;
    // Opens the odds page over the game.
    engine::Ref<engine::ui::Button> btn_Odds;
    engine::Ref<engine::ui::StateAnimation> boxUI;
    engine::Ref<engine::ui::Button> btn_Play;
    engine::Ref<engine::ui::UIRect> Image_shine;
    engine::Ref<engine::ui::Button> btn_CoinOpen, btn_CashOpen;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText;
    engine::Ref<engine::GameObject> mainUI;

    void PoolAwake() override;
    // Resumes the game the record holds, or starts a new one, which takes a
    // flip-card ticket if there is one.
    void Show() override;
    void Hide() override;
    // Taken and kept: the game ends through its own controls, and at its end
    // the key collects as the collect control does.
    bool OnBack() override;
    // A page torn down while open leaves the tray open again.
    void OnDestroy() override;

    void OnClickPlayBtn();
    void DrawCard();
    // A pick of card `index`; a fourth pick in a deal counts nothing.
    void OnClickCard(int index);
    void RefreshUI();
    void Finish();
    // The coin and cash labels.
    BalanceLabels balances;

    int Level() const { return _level; }
    int Value() const { return _value; }
    int Target() const { return _target; }
    int ClickCount() const { return _onClickCount; }
    const std::vector<int>& Picked() const { return _isDrawCard; }
    bool IsReady() const { return isReady; }
    // Tray actions waiting for the collect control.
    size_t Pending() const { return _finish.size(); }
    // The play-on offer is up and takes presses.
    bool OfferShown() const { return _offerUp; }
    // The prize numbers of the slots shown by the last claim, in slot order.
    const std::vector<int>& Prizes() const { return _prizes; }
    // The coin pile of the last claim.
    int CoinPile() const { return _coinPile; }

private:
    // The game's state into the record (not saved).
    void StoreGame();
    void Resume(const FlipCardGame& game);
    // The steps after a deal's third pick.
    void Reveal();
    // A claimed chest the record holds goes onto the tray as if collected;
    // returns its coins, now owed.
    static int PayStoredClaim();
    // One prize onto the tray.
    static void PutPrize(int prize, int questPiece);
    // Drops `coins` coins the record holds as owed, each round taken off
    // the debt as it reaches the tray.
    static void DropOwedCoins(int coins);
    void OnCardPressed(int index);
    // The press effect at card `index`, over the page.
    arcade::PoolBase* ShowCardClick(int index);
    void PlayOn();
    void OpenChest();
    void Deliver();
    void LayOutPrizes();
    void Later(float seconds, std::function<void()> step);
    void ApplyChest(engine::GameObject* chest, int grade);
    void SetOfferShown(bool shown);
    void SetCardsClickable(bool on);
    void PlayDeck(const std::string& state);

    int _level = 0;
    int _value = 0;
    int _target = 75;
    int _add = 25;
    int _onClickCount = 0;
    std::vector<int> _isDrawCard;
    std::vector<std::function<void()>> _finish;
    bool isReady = false;
    std::vector<int> _prizes;
    int _coinPile = 0;
    // One claim a game, however often its control is pressed.
    bool _claimed = false;
    bool _offerUp = false;
    // Each showing is a new game; a timed step of an earlier one does nothing.
    int _game = 0;
    // Set while a delivery runs, whose own save covers every step.
    static inline int delivering_ = 0;
    engine::Tween _bar;
    engine::Tween _shine;
};
