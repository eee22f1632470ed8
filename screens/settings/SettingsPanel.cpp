#include "screens/settings/SettingsPanel.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/UrlOpener.h"
#include "framework/MusicUtil.h"
#include "framework/PausePanel.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "localisation/LanguageDropdown.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "services/core/GameSettings.h"

void SettingsPanel::PoolAwake() {
    ViewPage::PoolAwake();
    engine::Ref<SettingsPanel> self(this);
    arcade::WireButton(btn_Sound, this, &SettingsPanel::OpenSound, arcade::Click::After);
    arcade::WireButton(btn_Contact, this, &SettingsPanel::ContactUs, arcade::Click::After);
    arcade::WireButton(btn_LikeUs, this, &SettingsPanel::likeUs, arcade::Click::After);
    arcade::WireButton(btn_Privacy, this, &SettingsPanel::showPrivacyPolicy, arcade::Click::After);
    arcade::WireButton(btn_Close, this, &SettingsPanel::Hide, arcade::Click::After);
    if (engine::ui::Dropdown* picker = dd_Language.Get())
        picker->SetPresenter([self](engine::ui::Dropdown& d) {
            if (SettingsPanel* p = self.Get())
                if (LanguageList* list = p->Languages.Get())
                    list->Open(d);
            arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
        });
}

void SettingsPanel::Show() {
    ViewPage::Show();
    if (engine::ui::Text* t = txt_version.Get())
        t->SetText("v" + engine::Device::Version());
    if (LanguageList* list = Languages.Get())
        list->Close();
}

bool SettingsPanel::OnBack() {
    if (LanguageList* list = Languages.Get(); list && list->IsOpen()) {
        list->Close();
        return true;
    }
    return ViewPage::OnBack();
}

void SettingsPanel::OpenSound() {
    arcade::ViewMgr::ShowViewPage<arcade::PausePanel>();
}

std::string SettingsPanel::MailLink(const std::string& address, const std::string& product) {
    return "mailto:" + address + "?subject=" + product;
}

void SettingsPanel::ContactUs() {
    OpenLink(
        MailLink(GameSettings::Current().String("support_email"), engine::Device::ProductName()));
}

void SettingsPanel::likeUs() {
    OpenLink(GameSettings::Current().String("social_page_url"));
}

void SettingsPanel::showPrivacyPolicy() {
    OpenLink(GameSettings::Current().String("privacy_policy_url"));
}

void SettingsPanel::OpenLink(const std::string& url) {
    if (engine::Status opened = engine::UrlOpener::Open(url); !opened)
        engine::Log::Warning("settings: " + opened.error().message);
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};

Button* Row(UIRect* card, const char* name, float y, const char* emoji, const char* key) {
    UIRect* row = Theme::Node(name, card, kCentre, {0.f, y}, {720.f, 140.f});
    Button* b = Theme::MakeButton(row, Theme::kButton, Theme::kButtonRim, Theme::Rounded(40.f));
    Theme::Icon(Theme::Node("Icon", row, kLeft, {36.f, 0.f}, {100.f, 100.f}), emoji, 64.f);
    // Clear of the arrow, however long the translation, and too low for two
    // lines at any size the best fit tries: a long word shrinks on one line
    // rather than breaking inside.
    Text* t = Theme::Label(Theme::Node("Label", row, kLeft, kLeft, {164.f, 0.f}, {410.f, 60.f}), "",
                           Theme::kHeading, 50.f, Theme::kText, TextAnchor::MiddleLeft);
    KeyedText::Key(t, key);
    t->SetWrap(false);
    t->SetBestFit(true, 24.f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    Theme::Label(Theme::Node("Arrow", row, kRight, {-56.f, 0.f}, {60.f, 90.f}), "\u203A",
                 Theme::kHeading, 72.f, Theme::kTextDim);
    return b;
}

// The language picker: a row showing the chosen language's own name; its
// list of 21 hangs below it, short items so that it stays on screen.
engine::ui::Dropdown* LanguageRow(UIRect* card, float y) {
    UIRect* row = Theme::Node("dd_Language", card, kCentre, {0.f, y}, {720.f, 140.f});
    Theme::Panel(row, Theme::kButton, Theme::kButtonRim, Theme::Rounded(40.f), true);
    auto* dropdown = row->gameObject()->AddComponent<engine::ui::Dropdown>();
    Theme::Icon(Theme::Node("Icon", row, kLeft, {36.f, 0.f}, {100.f, 100.f}), "\U0001F310", 64.f);
    Text* title =
        Theme::Label(Theme::Node("Title", row, kLeft, kLeft, {164.f, 26.f}, {460.f, 50.f}), "",
                     Theme::kHeading, 34.f, Theme::kTextDim, TextAnchor::MiddleLeft);
    KeyedText::Key(title, "language_title");
    title->SetWrap(false);
    title->SetBestFit(true, 22.f);
    Text* caption =
        Theme::Label(Theme::Node("Caption", row, kLeft, kLeft, {164.f, -24.f}, {460.f, 60.f}), "",
                     Theme::kHeading, 44.f, Theme::kText, TextAnchor::MiddleLeft);
    caption->SetWrap(false);
    caption->SetBestFit(true, 26.f);
    caption->SetRaycastTarget(false);
    // The chosen language's own name, in its own script.
    LanguageText::UseScriptOf(*caption, LanguageManager::Instance()->languageKey);
    dropdown->SetCaptionText(caption);
    dropdown->SetItemHeight(56.f);
    // U+25BC: the faces the heading chain falls back to have it, not U+25BE.
    Theme::Label(Theme::Node("Arrow", row, kRight, {-56.f, 0.f}, {60.f, 100.f}), "\u25BC",
                 Theme::kHeading, 36.f, Theme::kTextDim);
    row->gameObject()->AddComponent<LanguageDropdown>();
    return dropdown;
}

}  // namespace

void SettingsPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<SettingsPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {860.f, 1100.f});
    KeyedText::Key(parts.title, "settings_title");
    UIRect* card = parts.card;
    page->dd_Language = Ref<engine::ui::Dropdown>(LanguageRow(card, 330.f));
    page->btn_Sound = Ref<Button>(Row(card, "btn_Sound", 166.f, "\U0001F3B5", "settings_sound"));
    page->btn_Contact =
        Ref<Button>(Row(card, "btn_Contact", 2.f, "\u2709\uFE0F", "settings_contact"));
    page->btn_LikeUs = Ref<Button>(Row(card, "btn_LikeUs", -162.f, "\U0001F44D", "settings_like"));
    page->btn_Privacy =
        Ref<Button>(Row(card, "btn_Privacy", -326.f, "\U0001F512", "settings_privacy"));
    page->txt_version = Ref<Text>(
        Theme::Label(Theme::Node("txt_version", card, kBottom, {0.f, 70.f}, {600.f, 60.f}), "v",
                     Theme::kBody, 34.f, Theme::kTextDim));
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
    page->Languages = Ref<LanguageList>(LanguageList::Build(UIRect::Of(root)));
}
