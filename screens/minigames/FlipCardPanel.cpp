#include "screens/minigames/FlipCardPanel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/CheckClickUIObj.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/GameTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/PuzzleStage.h"
#include "game/state/QuestCollection.h"
#include "localisation/LanguageManager.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/minigames/FlipCard.h"
#include "screens/shop/ShopPanel.h"

namespace {

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go)
        go->SetActive(on);
}

int AddClamped(int a, int b) {
    const int64_t sum = static_cast<int64_t>(std::max(a, 0)) + std::max(b, 0);
    return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

int ReadNumber(const engine::ui::Text* label) {
    if (!label)
        return 0;
    const std::string& s = label->text();
    int v = 0;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
    return err == std::errc() ? v : 0;
}

}  // namespace

const std::vector<FlipCardPanel::ChestMaterial>& FlipCardPanel::Mat() {
    static const std::vector<ChestMaterial> kMat{
        {"WOOD",
         "flip_grade_wood",
         {0.55f, 0.33f, 0.16f, 1.f},
         {0.36f, 0.22f, 0.12f, 1.f},
         {1.f, 0.75f, 0.4f, 0.5f}},
        {"SILVER",
         "flip_grade_silver",
         {0.62f, 0.66f, 0.74f, 1.f},
         {0.86f, 0.9f, 0.96f, 1.f},
         {0.8f, 0.9f, 1.f, 0.55f}},
        {"GOLD",
         "flip_grade_gold",
         {0.93f, 0.66f, 0.12f, 1.f},
         {1.f, 0.88f, 0.42f, 1.f},
         {1.f, 0.85f, 0.3f, 0.65f}},
        {"RUBY",
         "flip_grade_ruby",
         {0.78f, 0.1f, 0.22f, 1.f},
         {1.f, 0.82f, 0.36f, 1.f},
         {1.f, 0.35f, 0.45f, 0.7f}},
        {"DIAMOND",
         "flip_grade_diamond",
         {0.3f, 0.78f, 0.98f, 1.f},
         {0.95f, 0.98f, 1.f, 1.f},
         {0.6f, 0.95f, 1.f, 0.8f}},
    };
    return kMat;
}

const std::vector<glm::vec4>& FlipCardPanel::cardColor() {
    static const std::vector<glm::vec4> kColors{
        {0.86f, 0.2f, 0.32f, 1.f}, {0.2f, 0.5f, 0.95f, 1.f},   {0.2f, 0.72f, 0.42f, 1.f},
        {0.6f, 0.3f, 0.9f, 1.f},   {0.95f, 0.55f, 0.12f, 1.f}, {0.1f, 0.7f, 0.78f, 1.f},
    };
    return kColors;
}

const std::vector<std::string>& FlipCardPanel::RewardSpr() {
    static const std::vector<std::string> kSpr{
        "\U0001F9E9", "\U0001F381", "\u2B50",     "\U0001F4B5", "\U0001F9F1",
        "\U0001F3B0", "\U0001F4B0", "\U0001F3C6", "\u23E9",     "\u26A1",
        "\U0001F3AB", "\U0001F3A1", "\U0001FA99", "\U0001F4A5", "\U0001F69C",
    };
    return kSpr;
}

std::string FlipCardPanel::CoinRangeText(int grade) {
    const size_t g = static_cast<size_t>(std::clamp(grade, 0, kGrades - 1));
    return std::to_string(rewardCoinsMin[g]) + "-" + std::to_string(rewardCoinsMax[g] - 1);
}

void FlipCardPanel::PoolAwake() {
    ViewPage::PoolAwake();
    balances.Bind(CoinAmountTxt, CashText);
    arcade::CheckClickUIObj::AddOpenGame(&isOpenCard);
    engine::Ref<FlipCardPanel> self(this);
    for (size_t i = 0; i < Card.size(); ++i)
        if (Card[i])
            Card[i]->onClick.AddListener([self, i] {
                if (self)
                    self->OnCardPressed(static_cast<int>(i));
            });
    auto shop = [self] {
        if (!self || !self->isReady)
            return;
        Sound("button_click");
        arcade::ViewMgr::ShowViewPage<ShopPanel>();
    };
    for (auto* b : {&btn_CoinOpen, &btn_CashOpen})
        if (*b)
            (*b)->onClick.AddListener(shop);
    if (btn_Play)
        btn_Play->onClick.AddListener([self] {
            if (self)
                self->OnClickPlayBtn();
        });
    if (btn_PlayOn)
        btn_PlayOn->onClick.AddListener([self] {
            if (self)
                self->PlayOn();
        });
    if (btn_Claim)
        btn_Claim->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->Finish();
        });
    if (btn_Open)
        btn_Open->onClick.AddListener([self] {
            if (self)
                self->OpenChest();
        });
    if (btn_Back)
        btn_Back->onClick.AddListener([self] {
            Sound("button_click");
            if (!self)
                return;
            self->Deliver();
            SetActive(engine::Ref<engine::GameObject>(self->btn_Back->gameObject()), false);
            arcade::ViewMgr::HideViewPage<FlipCardPanel>();
        });
    if (Image_shine) {
        engine::Ref<engine::ui::UIRect> shine = Image_shine;
        _shine = engine::Tweens()
                     .Virtual(0.f, -360.f, 5.f,
                              [shine](float deg) {
                                  if (shine)
                                      shine->transform()->SetLocalEulerAngles({0.f, 0.f, deg});
                              })
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1)
                     .SetUpdate(true);
    }
}

void FlipCardPanel::Show() {
    ViewPage::Show();
    isReady = false;
    isOpenCard = true;
    ++_game;
    mainUI = {};
    if (HudPanel* hud = HudPanel::Instance.Get()) {
        if (hud->OutOfCoinTip)
            hud->OutOfCoinTip->SetActive(false);
        mainUI = engine::Ref<engine::GameObject>(hud->gameObject());
        mainUI->SetActive(false);
    }
    _value = 0;
    _finish.clear();
    _prizes.clear();
    _coinPile = 0;
    _claimed = false;
    _level = 0;
    _target = 75;
    for (const auto& card : ef_mesh_card)
        if (card)
            card->Play("back");
    if (ChestAnim)
        ChestAnim->Play("jump");
    if (Reward)
        Reward->Play("idle");
    if (OpenEffect)
        OpenEffect->Play("idle");
    SetOfferShown(false);
    SetActive(StarRow, true);
    SetActive(BarRow, true);
    if (btn_Open && btn_Open->transform()->parent())
        btn_Open->transform()->parent()->gameObject()->SetActive(false);
    if (btn_Back)
        btn_Back->gameObject()->SetActive(false);
    if (OpenReward)
        OpenReward->gameObject()->SetActive(false);
    if (chestLid)
        chestLid->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
    if (Cards_Item_Position)
        Cards_Item_Position->gameObject()->SetActive(true);
    if (boxUI) {
        boxUI->gameObject()->SetActive(true);
        boxUI->Play("idle");
    }
    for (size_t i = 0; i < ef_mesh_card.size(); ++i)
        if (ef_mesh_card[i])
            ef_mesh_card[i]->SetColor(cardColor()[i % cardColor().size()]);
    ApplyChest(chest1.Get(), 0);
    ApplyChest(chest2.Get(), 1);
    if (CoinSlider)
        CoinSlider->SetValueWithoutNotify(0.f);
    GameSave* info = GameSession::ExistingInfo();
    // A claim the tray never got is paid before a new game starts.
    DropOwedCoins(PayStoredClaim());
    if (info && info->FlipCardInfo) {
        Resume(*info->FlipCardInfo);
    } else {
        DrawCard();
        if (info) {
            // The ticket and the game it bought go into one commit.
            if (info->FlipCardCount > 0)
                info->FlipCardCount -= 1;
            StoreGame();
            info->Save();
        }
    }
    PlayDeck("Deal");
    arcade::MusicUtil::Instance()->PlayBGMusic("flip_card_bgm");
    balances.Refresh();
}

void FlipCardPanel::Hide() {
    ViewPage::Hide();
    isOpenCard = false;
    // A claim prepared and not yet collected still reaches the tray.
    Deliver();
    ++_game;
    if (mainUI)
        mainUI->SetActive(true);
    arcade::MusicUtil::Instance()->PlayBGMusic("casino_bgm_02");
}

void FlipCardPanel::OnDestroy() {
    isOpenCard = false;
    _bar.Kill();
    _shine.Kill();
    ViewPage::OnDestroy();
}

bool FlipCardPanel::OnBack() {
    if (btn_Back && btn_Back->gameObject()->activeInHierarchy())
        btn_Back->onClick.Invoke();
    return true;
}

void FlipCardPanel::OnClickPlayBtn() {
    if (isReady)
        return;
    Sound("button_click");
    if (boxUI)
        boxUI->Play("ani_cardpanel_bonuspanel_clickplay");
    isReady = true;
}

void FlipCardPanel::DrawCard() {
    _onClickCount = 0;
    _isDrawCard.clear();
    SetCardsClickable(true);
    for (const auto& card : ef_mesh_card)
        if (card)
            card->SetDim(false);
    const int n = static_cast<int>(NumText.size());
    const std::vector<int> perm = arcade::GameTool::RandomTheNum(n);
    for (int i = 0; i < n; ++i) {
        int p = perm[static_cast<size_t>(i)];
        if (p < 0 || p >= static_cast<int>(coins.size()))
            p = engine::Random::Range(0, static_cast<int>(coins.size()));
        if (NumText[static_cast<size_t>(i)])
            NumText[static_cast<size_t>(i)]->SetText(std::to_string(coins[static_cast<size_t>(p)]));
    }
    RefreshUI();
}

void FlipCardPanel::OnCardPressed(int index) {
    if (!isReady || index < 0 || static_cast<size_t>(index) >= Card.size())
        return;
    if (Card[static_cast<size_t>(index)])
        Card[static_cast<size_t>(index)]->SetInteractable(false);
    OnClickCard(index);
    ShowCardClick(index);
    Sound("flip_chest_bar_up");
}

arcade::PoolBase* FlipCardPanel::ShowCardClick(int index) {
    const engine::ui::Button* card = Card[static_cast<size_t>(index)].Get();
    if (!card)
        return nullptr;
    // A child of the page, after everything on it, so it draws over the card.
    arcade::PoolBase* effect = arcade::PoolMgr::GetPoolPre("Vo_ef_card_click", transform(), true);
    if (!effect)
        return nullptr;
    effect->transform()->SetAsLastSibling();
    effect->transform()->SetPosition(HudFrame::WorldOf(card->rectTransform()));
    return effect;
}

void FlipCardPanel::OnClickCard(int index) {
    _onClickCount += 1;
    if (_onClickCount > 3 || index < 0 || static_cast<size_t>(index) >= NumText.size())
        return;
    const size_t at = static_cast<size_t>(index);
    _value += ReadNumber(NumText[at].Get());
    _isDrawCard.push_back(index);
    if (ef_mesh_card.size() > at && ef_mesh_card[at])
        ef_mesh_card[at]->Play("rotate");
    if (GameSave* info = GameSession::ExistingInfo(); info && info->FlipCardInfo) {
        StoreGame();
        info->Save();
    }
    if (_onClickCount == 3)
        Reveal();
}

void FlipCardPanel::Reveal() {
    Later(0.5f, [this] {
        for (size_t i = 0; i < ef_mesh_card.size(); ++i)
            if (ef_mesh_card[i] && std::find(_isDrawCard.begin(), _isDrawCard.end(),
                                             static_cast<int>(i)) == _isDrawCard.end()) {
                ef_mesh_card[i]->SetDim(true);
                ef_mesh_card[i]->Play("rotate");
            }
    });
    Later(1.f, [this] {
        for (int picked : _isDrawCard)
            if (ef_mesh_card[static_cast<size_t>(picked)])
                ef_mesh_card[static_cast<size_t>(picked)]->Play("eat" + std::to_string(picked + 1));
    });
    Later(1.5f, [this] { RefreshUI(); });
    Later(2.f, [this] {
        if (_level + 1 < static_cast<int>(Mat().size())) {
            SetOfferShown(true);
            if (Reward)
                Reward->Play("in");
        } else {
            Finish();
        }
    });
}

void FlipCardPanel::RefreshUI() {
    _bar.Kill();
    if (CoinSlider) {
        engine::Ref<engine::ui::Slider> slider = CoinSlider;
        const float to =
            _target > 0 ? static_cast<float>(_value) / static_cast<float>(_target) : 0.f;
        _bar = engine::Tweens()
                   .Virtual(slider->value(), std::min(to, 1.f), 0.5f,
                            [slider](float v) {
                                if (slider)
                                    slider->SetValueWithoutNotify(v);
                            })
                   .SetUpdate(true);
    }
    const int grades = static_cast<int>(Mat().size());
    // The top grade rises no further.
    if (_value < _target || _level + 1 >= grades) {
        if (TextL)
            TextL->SetText(std::to_string(_value));
        if (TextR)
            TextR->SetText("/" + std::to_string(_target));
        for (size_t i = 0; i < Star1.size(); ++i)
            SetActive(Star1[i], static_cast<int>(i) <= _level);
        for (size_t i = 0; i < Star2.size(); ++i)
            SetActive(Star2[i], static_cast<int>(i) <= _level + 1);
        const size_t g = static_cast<size_t>(std::clamp(_level, 0, kGrades - 1));
        auto texts = [](size_t grade, engine::ui::Text* coin, engine::ui::Text* prop,
                        engine::ui::Text* rare) {
            if (coin)
                coin->SetText(CoinRangeText(static_cast<int>(grade)));
            if (prop)
                prop->SetText(std::to_string(rewardItem[grade]));
            if (rare)
                rare->SetText(LanguageManager::Instance()->GetTextByKey(rareChanceKey[grade]));
        };
        texts(g, RewardCoin1.Get(), RewardProp1.Get(), RareChance1.Get());
        if (_level + 1 < grades)
            texts(g + 1, RewardCoin2.Get(), RewardProp2.Get(), RareChance2.Get());
        if (Cash)
            Cash->SetText(std::to_string(cash[g]));
        return;
    }
    _value -= _target;
    _level += 1;
    _target += _add;
    _bar.Kill();
    if (CoinSlider)
        CoinSlider->SetValueWithoutNotify(0.f);
    if (ef_chest_change)
        ef_chest_change->Play("flash");
    ApplyChest(chest1.Get(), _level);
    if (_level + 1 < grades)
        ApplyChest(chest2.Get(), _level + 1);
    RefreshUI();
    Sound("flip_chest_level_up");
}

void FlipCardPanel::PlayOn() {
    Sound("button_click");
    // The offer's buttons count once: it is on its way out after a spend.
    if (_claimed || !_offerUp)
        return;
    GameSession* mgr = GameSession::Existing();
    const size_t g = static_cast<size_t>(std::clamp(_level, 0, kGrades - 1));
    if (!mgr)
        return;
    // The spend saves the record, with the new deal it paid for owed.
    GameSave* info = mgr->Info.get();
    std::optional<FlipCardGame> was;
    if (info && info->FlipCardInfo) {
        was = info->FlipCardInfo;
        StoreGame();
        info->FlipCardInfo->Cards.clear();
        info->FlipCardInfo->Picks.clear();
    }
    if (!mgr->AddCash(-static_cast<float>(cash[g]), glm::vec3(0.f), "", 1.f)) {
        if (was)
            info->FlipCardInfo = std::move(was);
        return;
    }
    SetOfferShown(false);
    Reward->Play("out");
    Later(1.f, [this] {
        for (const auto& card : ef_mesh_card)
            if (card)
                card->Play("back");
    });
    Later(2.f, [this] { PlayDeck("Shuffle"); });
    Later(3.f, [this] {
        const std::vector<int> perm =
            arcade::GameTool::RandomTheNum(static_cast<int>(ef_mesh_card.size()));
        for (size_t i = 0; i < ef_mesh_card.size(); ++i)
            if (ef_mesh_card[i])
                ef_mesh_card[i]->SetColor(
                    cardColor()[static_cast<size_t>(perm[i]) % cardColor().size()]);
        PlayDeck("Deal");
        DrawCard();
        if (GameSave* record = GameSession::ExistingInfo(); record && record->FlipCardInfo) {
            StoreGame();
            record->Save();
        }
    });
}

void FlipCardPanel::Finish() {
    if (_claimed)
        return;
    _claimed = true;
    if (OpenReward)
        OpenReward->gameObject()->SetActive(false);
    SetActive(StarRow, false);
    SetActive(BarRow, false);
    SetOfferShown(false);
    if (Reward)
        Reward->Play("claim");
    if (ChestAnim)
        ChestAnim->Play("idle2");
    if (btn_Open) {
        btn_Open->gameObject()->SetActive(true);
        if (engine::Transform* holder = btn_Open->transform()->parent())
            holder->gameObject()->SetActive(true);
    }
    if (mainUI)
        mainUI->SetActive(true);

    const size_t g = static_cast<size_t>(std::clamp(_level, 0, kGrades - 1));
    const std::vector<std::string> pieces = QuestCollection::PiecePictures();
    const FlipCardChest::Contents chest = FlipCardChest::Draw(
        static_cast<int>(g), PuzzleStage::Current(), static_cast<int>(pieces.size()));
    _coinPile = chest.coins;
    if (!itemAmounts.empty() && itemAmounts[0])
        itemAmounts[0]->SetText("X" + std::to_string(_coinPile));
    // Delivery makes the pile a debt of coins, paid off round by round.
    _finish.push_back([pile = _coinPile] { DropOwedCoins(pile); });

    if (Cards_Item_Position)
        Cards_Item_Position->gameObject()->SetActive(false);
    _prizes.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        engine::ui::Text* slot = items[i].Get();
        engine::GameObject* holder = slot && slot->transform()->parent()
                                         ? slot->transform()->parent()->gameObject()
                                         : nullptr;
        const bool shown = i < chest.prizes.size();
        if (holder)
            holder->SetActive(shown);
        if (!shown)
            continue;
        const int prize = chest.prizes[i];
        _prizes.push_back(prize);
        std::string picture = RewardSpr()[static_cast<size_t>(prize)];
        if (prize == 0) {
            if (chest.questPiece < 0)
                continue;
            picture = pieces[static_cast<size_t>(chest.questPiece)];
        }
        if (prize == 0 || !FlipCardChest::PrizePiece(prize).empty())
            _finish.push_back([prize, e = chest.questPiece] { PutPrize(prize, e); });
        if (slot)
            slot->SetText(picture);
    }
    LayOutPrizes();
    // The drawn chest is owed from here: a game closed before COLLECT gets
    // it onto the tray at the next start.
    if (GameSave* info = GameSession::ExistingInfo()) {
        StoreGame();
        FlipCardGame& claim = *info->FlipCardInfo;
        claim.IsClaim = true;
        claim.Coin = chest.coins;
        claim.Prizes = chest.prizes;
        claim.QuestPiece = chest.questPiece;
        info->Save();
    }
}

void FlipCardPanel::PutPrize(int prize, int questPiece) {
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (!spawner)
        return;
    if (prize == 0) {
        if (questPiece >= 0)
            spawner->CreateItem(questPiece, true);
    } else if (std::string piece = FlipCardChest::PrizePiece(prize); !piece.empty()) {
        spawner->CreatePrize(piece);
    }
}

void FlipCardPanel::DropOwedCoins(int coins) {
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (!spawner || coins <= 0)
        return;
    spawner->StartCoroutine(spawner->CreateGoldType(
        coins, "Vo_Coin",
        [] {
            if (GameSave* info = GameSession::ExistingInfo())
                info->Save();
        },
        [](int n) {
            GameSave* info = GameSession::ExistingInfo();
            if (!info)
                return;
            // The coins on the tray and the smaller debt go into one commit.
            info->FlipCardCoin = std::max(0, info->FlipCardCoin - n);
            if (delivering_ == 0)
                info->Save();
        }));
}

int FlipCardPanel::PayStoredClaim() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info || !info->FlipCardInfo || !info->FlipCardInfo->IsClaim)
        return 0;
    FlipCardGame claim = *info->FlipCardInfo;
    info->FlipCardInfo.reset();
    // No more than the richest chest holds.
    const int pile = std::clamp(claim.Coin, 0, rewardCoinsMax.back() - 1);
    if (claim.Prizes.size() > static_cast<size_t>(kSlots))
        claim.Prizes.resize(static_cast<size_t>(kSlots));
    info->FlipCardCoin = AddClamped(info->FlipCardCoin, pile);
    const int pieces = static_cast<int>(QuestCollection::PiecePictures().size());
    for (int prize : claim.Prizes)
        PutPrize(prize, claim.QuestPiece < pieces ? claim.QuestPiece : -1);
    info->Save();
    return pile;
}

void FlipCardPanel::SettleStored() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    // A few piles can overlap; more than that is no debt play could leave.
    constexpr int kMostOwed = 4 * (rewardCoinsMax.back() - 1);
    if (info->FlipCardCoin > kMostOwed) {
        engine::Log::Warning("owed flip-card coins " + std::to_string(info->FlipCardCoin) +
                             " cut to " + std::to_string(kMostOwed));
        info->FlipCardCoin = kMostOwed;
    }
    PayStoredClaim();
    DropOwedCoins(info->FlipCardCoin);
    if ((info->FlipCardInfo || info->FlipCardCount > 0) && !isOpenCard)
        arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
}

void FlipCardPanel::LayOutPrizes() {
    std::vector<engine::ui::UIRect*> shown;
    auto add = [&shown](const engine::Ref<engine::ui::Text>& t) {
        engine::Transform* holder = t ? t->transform()->parent() : nullptr;
        if (holder && holder->gameObject()->activeSelf())
            if (auto* r = holder->gameObject()->GetComponent<engine::ui::UIRect>())
                shown.push_back(r);
    };
    if (!itemAmounts.empty())
        add(itemAmounts[0]);
    for (const auto& t : items)
        add(t);
    // Rows of three, centred, so a small chest does not look half empty.
    const size_t n = shown.size();
    const size_t first = std::min<size_t>(n, 3);
    for (size_t i = 0; i < n; ++i) {
        const bool top = i < first;
        const size_t inRow = top ? first : n - first;
        const size_t at = top ? i : i - first;
        const float x = (static_cast<float>(at) - (static_cast<float>(inRow) - 1.f) / 2.f) * 300.f;
        const float y = n > 3 ? (top ? 60.f : -190.f) : -40.f;
        shown[i]->SetAnchoredPosition({x, y});
    }
}

void FlipCardPanel::OpenChest() {
    if (!btn_Open || !btn_Open->gameObject()->activeInHierarchy())
        return;
    Sound("button_click");
    btn_Open->gameObject()->SetActive(false);
    // Its call to open goes with it.
    if (engine::Transform* holder = btn_Open->transform()->parent())
        holder->gameObject()->SetActive(false);
    if (ChestAnim)
        ChestAnim->Play("open");
    if (chestLid) {
        engine::Ref<engine::GameObject> lid = chestLid;
        engine::Tweens()
            .Virtual(0.f, 1.f, 0.35f,
                     [lid](float t) {
                         if (lid)
                             lid->transform()->SetLocalEulerAngles({0.f, 0.f, 28.f * t});
                     })
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    }
    if (OpenEffect)
        OpenEffect->Play("burst");
    Sound("coin_box_gift_out");
    Later(2.f, [this] {
        for (const auto& t : itemAmounts)
            if (t)
                t->gameObject()->SetActive(false);
        if (OpenReward) {
            OpenReward->gameObject()->SetActive(true);
            OpenReward->Play("openreward");
        }
    });
    Later(2.5f, [this] {
        if (btn_Back)
            btn_Back->gameObject()->SetActive(true);
        for (const auto& t : itemAmounts)
            if (t)
                t->gameObject()->SetActive(true);
    });
}

void FlipCardPanel::Deliver() {
    std::vector<std::function<void()>> chain;
    chain.swap(_finish);
    if (chain.empty())
        return;
    GameSave* info = GameSession::ExistingInfo();
    // The game ends and its pile becomes a debt of coins in the commit that
    // has the prizes on the tray, so a game closed at once keeps them.
    if (info) {
        info->FlipCardInfo.reset();
        info->FlipCardCoin = AddClamped(info->FlipCardCoin, _coinPile);
    }
    ++delivering_;
    for (auto& step : chain)
        step();
    --delivering_;
    if (info)
        info->Save();
}

void FlipCardPanel::StoreGame() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    FlipCardGame game;
    game.Level = _level;
    game.Value = _value;
    game.Target = _target;
    for (const auto& t : NumText)
        game.Cards.push_back(ReadNumber(t.Get()));
    game.Picks = _isDrawCard;
    info->FlipCardInfo = std::move(game);
}

void FlipCardPanel::Resume(const FlipCardGame& game) {
    const int grades = static_cast<int>(Mat().size());
    // Only what play can reach: the target follows from the grade, and the
    // points are at most a bar and one deal's picks.
    _level = std::clamp(game.Level, 0, grades - 1);
    _target = FlipCardGame::kStartTarget + _add * _level;
    _value = std::clamp(game.Value, 0, _target + 3 * coins.back());
    ApplyChest(chest1.Get(), _level);
    if (_level + 1 < grades)
        ApplyChest(chest2.Get(), _level + 1);
    const bool dealt = !game.Cards.empty() && game.Cards.size() == NumText.size() &&
                       std::all_of(game.Cards.begin(), game.Cards.end(), [](int face) {
                           return std::find(coins.begin(), coins.end(), face) != coins.end();
                       });
    if (!dealt) {
        // The deal paid for never came: it comes now.
        DrawCard();
        if (GameSave* info = GameSession::ExistingInfo()) {
            StoreGame();
            info->Save();
        }
        return;
    }
    _onClickCount = 0;
    _isDrawCard.clear();
    SetCardsClickable(true);
    for (size_t i = 0; i < NumText.size(); ++i)
        if (NumText[i])
            NumText[i]->SetText(std::to_string(game.Cards[i]));
    for (int picked : game.Picks) {
        const bool known =
            std::find(_isDrawCard.begin(), _isDrawCard.end(), picked) != _isDrawCard.end();
        if (known || picked < 0 || static_cast<size_t>(picked) >= Card.size() ||
            _isDrawCard.size() == 3)
            continue;
        _isDrawCard.push_back(picked);
        if (Card[static_cast<size_t>(picked)])
            Card[static_cast<size_t>(picked)]->SetInteractable(false);
        if (static_cast<size_t>(picked) < ef_mesh_card.size() &&
            ef_mesh_card[static_cast<size_t>(picked)])
            ef_mesh_card[static_cast<size_t>(picked)]->Play("rotate");
    }
    _onClickCount = static_cast<int>(_isDrawCard.size());
    RefreshUI();
    if (_onClickCount == 3)
        Reveal();
}

void FlipCardPanel::Later(float seconds, std::function<void()> step) {
    engine::Ref<FlipCardPanel> self(this);
    const int game = _game;
    arcade::DoTweenTimerTool::DoTweenTimer(
        seconds,
        [self, game, step = std::move(step)] {
            // A step of a game since closed would act on the next one.
            if (self && self->_game == game)
                step();
        },
        1);
}

void FlipCardPanel::ApplyChest(engine::GameObject* chest, int grade) {
    if (!chest || grade < 0 || static_cast<size_t>(grade) >= Mat().size())
        return;
    const ChestMaterial& m = Mat()[static_cast<size_t>(grade)];
    for (engine::Transform* part : chest->transform()->children()) {
        engine::GameObject* go = part->gameObject();
        auto* img = go->GetComponent<engine::ui::Image>();
        if (!img)
            continue;
        const std::string& name = go->name();
        if (name == "Body" || name == "Lid")
            img->SetColor(m.body);
        else if (name.rfind("Band", 0) == 0 || name == "Lock")
            img->SetColor(m.band);
        else if (name == "Aura")
            img->SetColor(m.glow);
    }
    if (engine::Transform* lid = chest->transform()->Find("Lid"))
        for (engine::Transform* part : lid->children())
            if (auto* img = part->gameObject()->GetComponent<engine::ui::Image>())
                img->SetColor(part->gameObject()->name() == "Top" ? m.body : m.band);
    if (engine::Transform* label = chest->transform()->Find("Grade"))
        if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>())
            t->SetText(LanguageManager::Instance()->GetTextByKey(m.key));
}

void FlipCardPanel::SetOfferShown(bool shown) {
    _offerUp = shown;
    if (!Reward)
        return;
    if (auto* group = Reward->gameObject()->GetComponent<engine::ui::CanvasGroup>()) {
        group->SetBlocksRaycasts(shown);
        group->SetInteractable(shown);
    }
}

void FlipCardPanel::SetCardsClickable(bool on) {
    for (const auto& card : Card)
        if (card)
            card->SetInteractable(on);
}

void FlipCardPanel::PlayDeck(const std::string& state) {
    if (Cards_Item_Position)
        Cards_Item_Position->Play(state);
    for (const auto& holder : CardHolders)
        if (holder)
            holder->Play(state);
}
