#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"

namespace {

class HudLanguagesTest : public ScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        LanguageManager::ResetInstance();
        ScreenFixture::TearDown();
    }
};

// The HUD and its first-run guide laid out in each language: every keyed
// text is translated, has a face for each of its characters and stays inside
// its rectangle.
TEST_P(HudLanguagesTest, EveryKeyedTextIsDrawnWholeInsideItsBox) {
    const auto language = static_cast<LanguageType>(GetParam());
    const std::string name(LanguageTypes::Name(language));
    LanguageManager::ResetInstance();
    Store().SetString(LanguageManager::kStoreKey, name);
    BootAndStart();
    ASSERT_EQ(LanguageManager::Instance()->languageKey, language);
    Vo_MainUIPanel* hud = Hud();
    ASSERT_NE(hud, nullptr);
    for (auto* tip : {&hud->FirstEnterTip, &hud->TapHereTip, &hud->CollectTip, &hud->OutOfCoinTip})
        (*tip)->SetActive(true);
    Frames(1);

    int checked = 0;
    for (engine::ui::Text* text : hud->gameObject()->GetComponentsInChildren<engine::ui::Text>()) {
        const LanguageText* keyed = text->gameObject()->GetComponent<LanguageText>();
        if (!keyed || keyed->LanguageKey.empty())
            continue;
        ++checked;
        const std::string& key = keyed->LanguageKey;
        EXPECT_NE(text->text(), key) << key << " has no text in " << name;
        auto layout = text->layout();
        for (const auto& g : layout->glyphs)
            if ((g.flags & engine::text::kGlyphBox) || g.glyph == 0) {
                ADD_FAILURE() << key << " in " << name << " draws a box at byte " << g.cluster
                              << " of \"" << layout->plainText << "\"";
                break;
            }
        EXPECT_TRUE(layout->fits) << key << " in " << name << " does not fit its box: \""
                                  << layout->plainText << "\" at " << layout->fontSize;
        EXPECT_LE(layout->width, layout->boxWidth + 0.5f) << key << " in " << name;
        EXPECT_LE(layout->height, layout->boxHeight + 0.5f) << key << " in " << name;
    }
    EXPECT_GE(checked, 12) << "keyed texts found";
}

INSTANTIATE_TEST_SUITE_P(Languages, HudLanguagesTest, ::testing::Range(1, LanguageTypes::kCount),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(
                                 LanguageTypes::Name(static_cast<LanguageType>(p.param)));
                         });

}  // namespace
