#include "screens/ViewTemplates.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Slider.h"
#include "framework/LoadPanel.h"
#include "framework/MusicUtil.h"
#include "framework/PausePanel.h"
#include "framework/Tips.h"
#include "framework/TipsPanel.h"
#include "framework/UIObjectMask.h"
#include "framework/ViewMgr.h"
#include "screens/BackKey.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/hud/BalanceLabels.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/menu/MenuPanel.h"
#include "screens/menu/MeterPanel.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/minigames/TicketShopPanel.h"
#include "screens/popups/AdBanner.h"
#include "screens/popups/AdShowPanel.h"
#include "screens/popups/BoostPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/popups/CoinRegenerationPanel.h"
#include "screens/popups/FreePropPanel.h"
#include "screens/popups/JackpotInfoPanel.h"
#include "screens/popups/LevelEventPanel.h"
#include "screens/popups/LevelUpPanel.h"
#include "screens/popups/OddsPanel.h"
#include "screens/popups/OfflineBonusPanel.h"
#include "screens/popups/PreloadPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/popups/SlotAgainPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/progression/QuestItemCard.h"
#include "screens/progression/QuestPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/shop/ShopPanel.h"
#include "services/core/CheckNetworkCtr.h"
#include "services/core/NoNetworkView.h"
#include "services/core/ServicesOverlay.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};

constexpr const char* kNoSignal = "\U0001F4F5";

GameObject* Go(UIRect* r) {
    return r->gameObject();
}

void BuildLoadPanel(GameObject& root) {
    auto* page = Theme::PageRoot<arcade::LoadPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", r, kCentre, {0.f, 0.f}, {560.f, 440.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    UIRect* track = Theme::Node("Track", card, kCentre, {0.f, 50.f}, {160.f, 160.f});
    Theme::Paint(track, Theme::kWell, Theme::Ring(18.f));
    UIRect* spinner = Theme::Node("Loading", card, kCentre, {0.f, 50.f}, {160.f, 160.f});
    Image* arc = Theme::Paint(spinner, Theme::kGold, Theme::Ring(18.f));
    arc->SetFillMethod(engine::ui::FillMethod::Radial360);
    arc->SetFillAmount(0.3f);
    page->Loading = Ref<engine::Transform>(Go(spinner)->transform());
    page->LoadText =
        Ref<Text>(Theme::Label(Theme::Node("LoadText", card, kCentre, {0.f, -120.f}, {500.f, 80.f}),
                               "", Theme::kBody, Theme::kBodySize, Theme::kText));
    KeyedText::Key(page->LoadText.Get(), "loading_text")->SetBestFit(true, 26.f);
}

void BuildTipsPanel(GameObject& root) {
    Theme::PageRoot<arcade::TipsPanel>(root, ViewTemplates::kLayerTips);
}

// A dark capsule with a white text; the toast fades both in. A long toast
// (a saving notice, a sentence in German) wraps and shrinks, clear of the
// capsule's round ends.
void ToastLook(UIRect* r) {
    Theme::Paint(r, glm::vec4(0.f, 0.f, 0.f, 0.f), Theme::Capsule());
    UIRect* area = Theme::Fill("Text", r);
    // Takes 70 off the width and 14 off the height: the 820 x 120 toast leaves its text 750 x 106,
    // the overlay's 820 x 100 one 750 x 86.
    area->SetSizeDelta({-70.f, -14.f});
    Text* t = Theme::Label(area, "", Theme::kBody, 38.f, glm::vec4(1.f, 1.f, 1.f, 0.f));
    t->SetBestFit(true, 22.f);
}

void BuildTips(GameObject& root) {
    UIRect* r = UIRect::Of(root);
    r->SetSizeDelta({820.f, 120.f});
    root.AddComponent<arcade::Tips>();
    ToastLook(r);
}

void BuildPausePanel(GameObject& root) {
    auto* page = Theme::PageRoot<arcade::PausePanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {780.f, 720.f});
    KeyedText::Key(parts.title, "settings_sound");
    UIRect* card = parts.card;
    Ref<arcade::PausePanel> self(page);
    PopupFrame::CloseButton(card)->onClick.AddListener([self] {
        if (self)
            self->Hide();
        arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    });
    struct Row {
        const char* name;
        const char* key;
        Ref<Button>* button;
        Ref<GameObject>* check;
    };
    const Row rows[] = {
        {"BgMusic", "sound_music", &page->_bgMusicBtn, &page->_bgMusicCheck},
        {"EffectMusic", "sound_effects", &page->_effectMusicBtn, &page->_effectMusicCheck},
        {"Shake", "sound_vibration", &page->_shakeBtn, &page->_shakeCheck}};
    float y = 70.f;
    for (const Row& row : rows) {
        UIRect* n = Theme::Node(row.name, card, kCentre, {0.f, y}, {640.f, 120.f});
        *row.button = Ref<Button>(Theme::MakeButton(n, Theme::kButton, Theme::kButtonRim,
                                                    Theme::Rounded(Theme::kButtonRadius)));
        Text* label =
            Theme::Label(Theme::Node("Label", n, kLeft, kLeft, {40.f, 0.f}, {420.f, 90.f}), "",
                         Theme::kHeading, 48.f, Theme::kText, TextAnchor::MiddleLeft);
        KeyedText::Key(label, row.key)->SetWrap(false);
        label->SetBestFit(true, 28.f);
        UIRect* box = Theme::Node("Box", n, kRight, {-70.f, 0.f}, {84.f, 84.f});
        Theme::Paint(box, Theme::kWell, Theme::Rounded(22.f));
        UIRect* mark = Theme::Fill("Check", box);
        mark->SetSizeDelta({-14.f, -14.f});
        Theme::Paint(mark, Theme::kGo, Theme::Rounded(16.f));
        // Taller than the mark: the body face's line box is 1.36 em.
        Theme::Label(Theme::Node("Tick", mark, kCentre, {0.f, 0.f}, {70.f, 80.f}), "\u2713",
                     Theme::kBody, 56.f, Theme::kText);
        *row.check = Ref<GameObject>(Go(mark));
        y -= 150.f;
    }
}

void BuildUIRoot(GameObject& root) {
    auto* canvas = root.AddComponent<engine::ui::Canvas>();
    canvas->SetReferenceResolution({1080.f, 1920.f});
    // Taller phones and wider tablets get a taller or wider canvas, never a
    // cut one: every page is laid out for at least 1080 x 1920 of safe area.
    canvas->SetScaleMode(engine::ui::Canvas::ScaleMode::Expand);
    root.AddComponent<engine::ui::GraphicRaycaster>();
    root.AddComponent<arcade::UIObjectMask>();
    HudFrame::Apply(root.transform());
    UIRect* mgr = UIRect::Create("ViewMgr", root.transform());
    mgr->Stretch();
    for (const char* layer : {"Main", "Popup", "Top", "Tips"})
        Theme::Fill(layer, mgr);
    Go(mgr)->AddComponent<arcade::ViewMgr>();
    root.AddComponent<BackKey>();
    // Above every page, below the services overlay.
    AdBanner::BuildUnder(UIRect::Of(root));
}

void BuildOverlay(GameObject& root) {
    auto* canvas = root.AddComponent<engine::ui::Canvas>();
    canvas->SetReferenceResolution({1080.f, 1920.f});
    canvas->SetScaleMode(engine::ui::Canvas::ScaleMode::Expand);
    canvas->SetSortOrder(ViewTemplates::kOverlaySortOrder);
    root.AddComponent<engine::ui::GraphicRaycaster>();
    root.AddComponent<arcade::UIObjectMask>();
    UIRect* r = UIRect::Of(root);

    UIRect* load = Theme::Fill("LoadUI", r);
    Theme::Paint(load, Theme::kDim, nullptr, true);
    UIRect* card = Theme::Node("Card", load, kCentre, {0.f, 0.f}, {560.f, 420.f});
    Theme::Panel(card, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(48.f), true);
    Theme::Paint(Theme::Node("Track", load, kCentre, {0.f, 50.f}, {150.f, 150.f}), Theme::kWell,
                 Theme::Ring(16.f));
    Image* arc = Theme::Paint(Theme::Node("LoadImg", load, kCentre, {0.f, 50.f}, {150.f, 150.f}),
                              Theme::kGold, Theme::Ring(16.f));
    arc->SetFillMethod(engine::ui::FillMethod::Radial360);
    arc->SetFillAmount(0.3f);
    Theme::Label(Theme::Node("Message", load, kCentre, {0.f, -110.f}, {500.f, 80.f}), "",
                 Theme::kBody, Theme::kBodySize, Theme::kText);
    Go(load)->SetActive(false);

    UIRect* toast = Theme::Node("ToastUI", r, kCentre, {0.f, -50.f}, {820.f, 100.f});
    ToastLook(toast);
    Go(toast)->SetActive(false);

    UIRect* notice = Theme::Node("NoNetwork", r, kTop, {0.f, -340.f}, {820.f, 96.f});
    Theme::Panel(notice, glm::vec4(0.42f, 0.07f, 0.16f, 0.96f), Theme::kAlert, Theme::Capsule(),
                 false);
    Theme::Icon(Theme::Node("Icon", notice, kLeft, {62.f, 0.f}, {80.f, 80.f}), kNoSignal, 56.f);
    auto* view = Go(notice)->AddComponent<NoNetworkView>();
    view->con = Ref<Text>(
        Theme::Label(Theme::Node("con", notice, kLeft, kLeft, {116.f, 0.f}, {660.f, 80.f}), "",
                     Theme::kBody, 36.f, Theme::kText, TextAnchor::MiddleLeft));
    Go(notice)->SetActive(false);

    root.AddComponent<ServicesOverlay>();
    root.AddComponent<CheckNetworkCtr>()->NotNetworkView = Ref<NoNetworkView>(view);
}

// `name` is the last part of the path: "LoadPanel" is registered as "Prefabs/View/LoadPanel".
// Whoever loads the page has to use the same spelling.
void Page(const char* name, engine::Template::Build build) {
    engine::Resources::Register(std::string("Prefabs/View/") + name, std::move(build));
}

}  // namespace

void ViewTemplates::RegisterAll() {
    BalanceLabels::MakePagesOnChange();
    Page("MainUIPanel", HudPanel::BuildTemplate);
    Page("Vo_PreloadPanel", PreloadPanel::BuildTemplate);
    Page("Vo_ReceiveCoinPanel", ReceiveCoinPanel::BuildTemplate);
    Page("Vo_BonusCoinPanel", OfflineBonusPanel::BuildTemplate);
    Page("Vo_LevelUpPanel", LevelUpPanel::BuildTemplate);
    Page("Vo_GetFreePowerUpPanel", FreePropPanel::BuildTemplate);
    Page("Vo_SlotAgainPanel", SlotAgainPanel::BuildTemplate);
    Page("Vo_DailyAttendancePanel", CalendarPanel::BuildTemplate);
    Page("Vo_ShopPanel", ShopPanel::BuildTemplate);
    Page("Vo_QuestPanel", QuestPanel::BuildTemplate);
    Page("Vo_QuestItem", QuestItemCard::BuildTemplate);
    Page("Vo_DetailQuestPanel", DailyQuestPanel::BuildTemplate);
    Page("LoadPanel", BuildLoadPanel);
    Page("Vo_AdShowPanel", AdShowPanel::BuildTemplate);
    Page("TipsPanel", BuildTipsPanel);
    Page("Tips", BuildTips);
    Page("PausePanel", BuildPausePanel);
    Page("Vo_MenuPanel", MenuPanel::BuildTemplate);
    Page("Vo_MeterPanel", MeterPanel::BuildTemplate);
    Page("Vo_Looper", OfferBubbleView::BuildTemplate);
    Page("Vo_ReceiveCashPanel", ReceiveCashPanel::BuildTemplate);
    Page("Vo_CashBankruptPanel", CashBankruptPanel::BuildTemplate);
    Page("Vo_BoostPanel", BoostPanel::BuildTemplate);
    Page("Vo_JackpotTipPanel", JackpotInfoPanel::BuildTemplate);
    Page("Vo_TournamentPanel", LevelEventPanel::BuildTemplate);
    Page("Vo_CoinRegenerationPanel", CoinRegenerationPanel::BuildTemplate);
    Page("Vo_RevuVararSettingPanel", SettingsPanel::BuildTemplate);
    Page("Vo_ScratchCardPanel", ScratchCardPanel::BuildTemplate);
    Page("Vo_BuyLotteryPanel", TicketShopPanel::BuildTemplate);
    Page("Vo_SpinWheelPanel", SpinWheelPanel::BuildTemplate);
    Page("Vo_CardPanel", FlipCardPanel::BuildTemplate);
    Page("Vo_OddsPanel", OddsPanel::BuildTemplate);
    engine::Resources::Register(kRootPath, BuildUIRoot);
    engine::Resources::Register(kOverlayPath, BuildOverlay);
}

GameObject* ViewTemplates::CreateSceneUI() {
    if (!engine::Resources::Load(kRootPath))
        RegisterAll();
    GameObject* root = engine::Resources::Load(kRootPath)->Instantiate(nullptr);
    if (!ServicesOverlay::Instance)
        engine::Resources::Load(kOverlayPath)->Instantiate(nullptr);
    return root;
}
