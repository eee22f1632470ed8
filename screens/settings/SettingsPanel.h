#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "screens/settings/LanguageList.h"

// The settings page: the language picker, the application's version, the way to the sound
// switches, and three links out of the game (support mail, the maker's social
// page, the privacy policy), whose addresses are settings.
class SettingsPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Text> txt_version;
    engine::Ref<engine::ui::Dropdown> dd_Language;
    // What the language row opens, over the page.
    engine::Ref<LanguageList> Languages;
    engine::Ref<engine::ui::Button> btn_Sound, btn_Contact, btn_LikeUs, btn_Privacy, btn_Close;

    void PoolAwake() override;
    // The base show, then the version with a "v" before it.
    void Show() override;
    // Back closes the language list first, then the page.
    bool OnBack() override;

    // Opens the sound-settings page above this one.
    void OpenSound();
    // A mail to the support address with the product name as its subject.
    void ContactUs();
    void likeUs();
    void showPrivacyPolicy();

    // "mailto:{address}?subject={product}".
    static std::string MailLink(const std::string& address, const std::string& product);

private:
    // Hands `url` to the system; a link it refuses is logged, the game goes on.
    static void OpenLink(const std::string& url);
};
