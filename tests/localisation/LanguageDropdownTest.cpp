/*
 * Sets a LanguageDropdown beside an engine Dropdown and follows a choice from the option list to
 * the stored language name and the rebuilt game scene, whose builds are counted by the registered
 * callback.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "localisation/LanguageDropdown.h"

namespace {

class LanguageDropdownTest : public testsupport::LanguageFixture {};

TEST_F(LanguageDropdownTest, ThePickerOpensOnTheCurrentLanguageAndAChoiceReloadsTheGame) {
    LanguageManager::UseTable(std::nullopt);
    int gameBuilds = 0;
    engine::SceneManager::Register(1, "Game", [&] { ++gameBuilds; });
    systemLanguage = "Chinese";
    ASSERT_EQ(LanguageManager::Instance()->languageKey, LanguageType::ChineseSimplified);

    engine::GameObject* go = engine::GameObject::Create("Picker");
    // The choice below loads a scene, and the picker has to outlive that.
    go->DontDestroyOnLoad();
    auto* dropdown = go->AddComponent<engine::ui::Dropdown>();
    go->AddComponent<LanguageDropdown>();
    Frames(1);
    // The table has 22 columns, the first being the key, so option 0 is column 1, simplified
    // Chinese, and option 1 is English.
    ASSERT_EQ(dropdown->options().size(), 21u);
    EXPECT_EQ(dropdown->options()[0].text, "简体中文");
    EXPECT_EQ(dropdown->options()[9].text, "한국어");
    EXPECT_EQ(dropdown->options()[20].text, "हिन्दी");
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(gameBuilds, 0) << "opening on the current language reloads nothing";

    dropdown->SetValue(1);
    EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), "English");
    EXPECT_EQ(LanguageManager::Instance()->languageKey, LanguageType::English);
    // The language is already changed; the scene build is looked for after a frame has run.
    Frames(1);
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);
}

}  // namespace
