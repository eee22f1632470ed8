#include "screens/progression/QuestPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollView.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/QuestCollection.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/menu/MenuPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/progression/EmojiPicture.h"
#include "screens/progression/QuestItemCard.h"
#include "screens/shop/ShopPanel.h"

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr int kHudPicture = 120;
constexpr int kOfferPicture = 200;

}  // namespace

void QuestPanel::PoolAwake() {
    ViewPage::PoolAwake();
    balances.Bind(CoinAmountTxt, CashText);
    ItemSpr = QuestCollection::PiecePictures();
    engine::Ref<QuestPanel> self(this);
    auto shop = [] {
        arcade::ViewMgr::ShowViewPage<ShopPanel>();
        arcade::ViewPage::PlayClick();
    };
    if (btn_CoinOpen)
        btn_CoinOpen->onClick.AddListener(shop);
    if (btn_CashOpen)
        btn_CashOpen->onClick.AddListener(shop);
    if (Video_btn_Drop)
        Video_btn_Drop->onClick.AddListener([self] {
            if (self)
                self->OnVideoDrop();
        });
    if (btn_CloseVideo)
        btn_CloseVideo->onClick.AddListener([self] {
            arcade::ViewPage::PlayClick();
            if (self && self->VideoPanel)
                self->VideoPanel->SetActive(false);
        });
    if (btn_Close)
        btn_Close->onClick.AddListener([] {
            arcade::ViewPage::PlayClick();
            arcade::ViewMgr::HideViewPage<QuestPanel>();
        });
    if (btn_Daily)
        btn_Daily->onClick.AddListener([] {
            arcade::ViewPage::PlayClick();
            arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
        });
    EnsureCards();
}

void QuestPanel::EnsureCards() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info || !_questItems.empty() || !Content)
        return;
    // The table is the player's: a missing list or missing entries are made,
    // entries beyond the collection are kept as they are, and entries are
    // padded to the shape the cards read. The next save stores them; a save
    // now could come before the tray is rebuilt and store it empty.
    auto& table = info->QuestInfos;
    if (!table)
        table.emplace();
    const size_t items = static_cast<size_t>(QuestCollection::ItemCount());
    if (table->size() < items)
        table->resize(items, QuestType::New());
    for (size_t i = 0; i < items; ++i)
        (*table)[i].EnsureShape();
    float y = -kCardGap;
    for (size_t i = 0; i < items; ++i) {
        auto* card = dynamic_cast<QuestItemCard*>(
            arcade::PoolMgr::GetPoolPre("Vo_QuestItem", Content->transform(), true));
        if (!card) {
            engine::Log::Error("quest page: no card template");
            return;
        }
        card->gameObject()->SetName("Item" + std::to_string(i + 1));
        UIRect* r = UIRect::Of(*card->gameObject());
        r->SetAnchoredPosition({0.f, y});
        y -= kCardHeight + kCardGap;
        card->Init(static_cast<int>(i), ItemSpr, (*table)[i]);
        _questItems.emplace_back(card);
    }
    Content->SetSizeDelta({Content->sizeDelta().x, -y});
}

void QuestPanel::Show() {
    ViewPage::Show();
    EnsureCards();
    if (VideoPanel)
        VideoPanel->SetActive(false);
    GameSave* info = GameSession::ExistingInfo();
    const bool guide = info && info->GuideIndex == 3;
    if (CollectTip)
        CollectTip->SetActive(guide);
    if (guide) {
        info->GuideIndex = 4;
        info->Save();
        // The pointer shows the first card's free piece, at the list's top.
        if (Scroll)
            Scroll->SetVerticalNormalizedPosition(1.f);
    }
    balances.Refresh();
    RefreshDaily();
    RefreshCards();
}

void QuestPanel::AddQuestCount(int i, int index) {
    EnsureCards();
    if (i < 0 || index < 0 || index >= QuestType::kPieces ||
        static_cast<size_t>(i) >= _questItems.size() || !_questItems[static_cast<size_t>(i)]) {
        engine::Log::Warning("quest piece " + std::to_string(i) + "/" + std::to_string(index) +
                             " names no quest item; not counted");
        return;
    }
    const size_t picture = static_cast<size_t>(QuestType::kPieces * i + index);
    if (HudPanel* hud = HudPanel::Instance.Get(); hud && picture < ItemSpr.size())
        hud->AddQuestCount(EmojiPicture::Get(ItemSpr[picture], kHudPicture));
    QuestItemCard* card = _questItems[static_cast<size_t>(i)].Get();
    (*card->questType.Count)[static_cast<size_t>(index)] += 1;
    card->WriteBack();
    RefreshCards();
    RefreshMenuCounts();
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->RebuildItemWeights();
}

int QuestPanel::GetClaimCount() const {
    int n = 0;
    for (const auto& card : _questItems)
        if (card && card->GetClaim())
            ++n;
    return n;
}

void QuestPanel::RefreshCards() {
    for (const auto& card : _questItems)
        if (card)
            card->RefreshUI();
}

void QuestPanel::RefreshMenuCounts() {
    arcade::ViewMgr::GetViewPage<MenuPanel>()->RefreshUI();
}

void QuestPanel::OpenVideoPanel(const std::string& spr, std::function<void()> del) {
    _videoDel = std::move(del);
    if (Image* icon = VideoIcon.Get()) {
        icon->SetSprite(EmojiPicture::Get(spr, kOfferPicture));
        icon->SetNativeSize();
    }
    if (VideoPanel)
        VideoPanel->SetActive(true);
}

void QuestPanel::OnVideoDrop() {
    arcade::ViewPage::PlayClick();
    engine::Ref<QuestPanel> self(this);
    GameSession::Instance()->LookVideo("Vo_QuestPanel", "Video_btn_Drop", [self](bool ok) {
        QuestPanel* page = self.Get();
        if (!ok || !page)
            return;
        if (page->_videoDel) {
            auto del = std::move(page->_videoDel);
            page->_videoDel = nullptr;
            del();
        }
        if (page->VideoPanel)
            page->VideoPanel->SetActive(false);
        // At once, so the player sees the piece fall onto the tray.
        page->gameObject()->SetActive(false);
    });
}

void QuestPanel::RefreshDaily() {
    GameSession* mgr = GameSession::Existing();
    // The daily quest's page is made when the game starts.
    auto* daily = mgr ? dynamic_cast<DailyQuestPanel*>(
                            arcade::ViewMgr::Find(engine::ClassNameOf<DailyQuestPanel>()))
                      : nullptr;
    if (!daily)
        return;
    const int kind = daily->Index();
    LanguageManager* texts = LanguageManager::Instance();
    if (Text* t = DailyText.Get())
        t->SetText(daily->Complete()
                       ? texts->GetTextByKey("daily_reward_ready")
                       : texts->Format("daily_quest_progress", {std::to_string(daily->Progress()),
                                                                std::to_string(daily->Target()),
                                                                DailyQuestPanel::KindName(kind)}));
    if (Image* icon = DailyIcon.Get()) {
        icon->SetSprite(EmojiPicture::Get(daily->ItemSpr[static_cast<size_t>(kind)], 84));
        icon->SetNativeSize();
    }
}

namespace {

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kCoin = "\U0001FA99";
constexpr const char* kCashNote = "\U0001F4B5";
constexpr glm::vec2 kCardSize{1010.f, 1560.f};

// A balance pill with its icon, its number and a "+" that opens the shop.
Text* Balance(UIRect* parent, const char* name, float x, const char* emoji, glm::vec4 color,
              Ref<Button>& plus, UIRect** iconOut) {
    UIRect* pill = Theme::Node(name, parent, kTop, {x, -172.f}, {420.f, 96.f});
    Theme::Panel(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    UIRect* icon = Theme::Node("Icon", pill, kLeft, kCentre, {54.f, 0.f}, {76.f, 76.f});
    Theme::Icon(icon, emoji, 58.f);
    if (iconOut)
        *iconOut = icon;
    Text* amount = Theme::Number(
        Theme::Node("Amount", pill, kLeft, kLeft, {100.f, 0.f}, {230.f, 76.f}), "0", 50.f, color);
    UIRect* add = Theme::Node(std::string(name) + "Open", pill, kRight, {-48.f, 0.f}, {76.f, 76.f});
    plus = Ref<Button>(Theme::MakeButton(add, Theme::kGo, Theme::kGoRim, Theme::Circle()));
    Theme::Label(Theme::Fill("Label", add), "+", Theme::kHeading, 56.f, Theme::kText);
    return amount;
}

}  // namespace

void QuestPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<QuestPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", kCardSize, {0.f, -60.f});
    KeyedText::Key(frame.title, "quest_collection_title");
    UIRect* card = frame.card;
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));

    UIRect* coinIcon = nullptr;
    page->CoinAmountTxt = Ref<Text>(
        Balance(card, "Coin", -232.f, kCoin, Theme::kGold, page->btn_CoinOpen, &coinIcon));
    page->CashText = Ref<Text>(
        Balance(card, "Cash", 232.f, kCashNote, Theme::kCash, page->btn_CashOpen, nullptr));
    page->CoinPos = Ref<UIRect>(coinIcon);

    // The daily quest at a glance; a press opens it.
    UIRect* daily = Theme::Node("btn_DailyQuest", card, kTop, {0.f, -286.f}, {920.f, 120.f});
    page->btn_Daily = Ref<Button>(
        Theme::MakeButton(daily, Theme::kButton, Theme::kButtonRim, Theme::Rounded(40.f)));
    UIRect* dailyIcon = Theme::Node("Icon", daily, kLeft, kCentre, {70.f, 0.f}, {84.f, 84.f});
    page->DailyIcon = Ref<Image>(Theme::Paint(dailyIcon, glm::vec4(1.f)));
    Text* label = KeyedText::Key(
        Theme::Label(Theme::Node("Label", daily, kTopLeft, kTopLeft, {130.f, -12.f}, {520.f, 46.f}),
                     "", Theme::kHeading, 38.f, Theme::kGold, TextAnchor::MiddleLeft),
        "daily_quest_title", 24.f);
    label->SetWrap(false);
    label->SetOutline(Theme::kNumberOutline, 3.f);
    page->DailyText = Ref<Text>(Theme::Label(
        Theme::Node("DailyText", daily, kTopLeft, kTopLeft, {130.f, -58.f}, {640.f, 50.f}), "",
        Theme::kBody, 36.f, Theme::kText, TextAnchor::MiddleLeft));
    KeyedText::Patterned(page->DailyText.Get(), 22.f)->SetWrap(false);
    Theme::Label(Theme::Node("Go", daily, kRight, {-50.f, 0.f}, {60.f, 80.f}), "\u203A",
                 Theme::kHeading, 80.f, Theme::kText);

    // The list of cards: everything below the daily entry, clipped to it.
    const float top = 420.f;
    const float bottom = 36.f;
    UIRect* view = Theme::Node("Scroll", card, kTop, {0.f, -top},
                               {kCardSize.x - 40.f, kCardSize.y - top - bottom});
    engine::ui::ScrollView* scroll = nullptr;
    page->Content = Ref<UIRect>(Theme::ScrollList(view, &scroll));
    page->Scroll = Ref<engine::ui::ScrollView>(scroll);

    // The guide's pointer beside the first card's free piece.
    UIRect* tip =
        Theme::Node("CollectTip", card, kTop, {247.f, -top - kCardGap - 407.f}, {464.f, 92.f});
    Theme::Panel(tip, Theme::kAlert, Theme::kText, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Hand", tip, kLeft, kCentre, {52.f, 0.f}, {80.f, 80.f}), "\U0001F448",
                64.f);
    Text* tipText = Theme::Label(Theme::Node("Text", tip, kLeft, kLeft, {94.f, 0.f}, {350.f, 76.f}),
                                 "", Theme::kHeading, 36.f, Theme::kText);
    KeyedText::Key(tipText, "quest_free_piece_tip");
    tipText->SetWrap(false);
    tipText->SetBestFit(true, 24.f);
    tip->gameObject()->SetActive(false);
    page->CollectTip = Ref<engine::GameObject>(tip->gameObject());

    // The offer to drop a missing piece for a video, over the page.
    UIRect* offer = Theme::Fill("VideoPanel", UIRect::Of(root));
    PopupFrame::Parts parts = PopupFrame::Build(*offer->gameObject(), "", {820.f, 860.f});
    KeyedText::Key(parts.title, "quest_free_piece");
    page->btn_CloseVideo = Ref<Button>(PopupFrame::CloseButton(parts.card));
    page->btn_CloseVideo->gameObject()->SetName("btn_CloseVideo");
    UIRect* art = Theme::Node("Art", parts.card, kCentre, {0.f, 170.f}, {300.f, 300.f});
    Theme::Paint(Theme::Fill("Glow", art), glm::vec4(0.5f, 0.85f, 1.f, 0.6f), Theme::Glow());
    page->VideoIcon = Ref<Image>(Theme::Paint(
        Theme::Node("VideoIcon", art, kCentre, {0.f, 0.f}, {200.f, 200.f}), glm::vec4(1.f)));
    KeyedText::Key(PopupFrame::Body(parts.card, "Body", {0.f, -60.f}, {720.f, 150.f}, ""),
                   "quest_drop_video_body", 28.f);
    page->Video_btn_Drop =
        Ref<Button>(PopupFrame::VideoButton(parts.card, "", kBottom, {0.f, 64.f}));
    KeyedText::Button(page->Video_btn_Drop.Get(), "quest_drop_it");
    offer->gameObject()->SetActive(false);
    page->VideoPanel = Ref<engine::GameObject>(offer->gameObject());
}
