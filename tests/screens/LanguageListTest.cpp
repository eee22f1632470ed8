#include <string>

#include "engine/core/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageDropdown.h"
#include "localisation/LanguageFonts.h"
#include "localisation/LanguageManager.h"
#include "screens/ScreenFixture.h"
#include "screens/hud/Theme.h"
#include "screens/popups/AdBanner.h"
#include "screens/settings/LanguageList.h"
#include "screens/settings/SettingsPanel.h"

namespace {

using engine::ui::Rect;

// The settings page of a game started in `language`, past the first-run tip.
class LanguageListTest : public ScreenFixture {
protected:
    void SetUp() override {
        AdBanner::Reset();
        ScreenFixture::SetUp();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        AdBanner::Reset();
        LanguageManager::ResetInstance();
    }
    SettingsPanel* StartOnSettings(LanguageType language) {
        LanguageManager::ResetInstance();
        EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey,
                                      std::string(LanguageTypes::Name(language))));
        BootAndStart();
        mgr->Info->GuideIndex = 4;
        Hud()->FirstEnterTip->SetActive(false);
        auto* page = arcade::ViewMgr::ShowViewPage<SettingsPanel>();
        Seconds(0.6);
        return page;
    }
    LanguageList* OpenList(SettingsPanel* page) {
        Press(page->dd_Language->rectTransform()->ScreenRect().center());
        Seconds(0.4);
        return page->Languages.Get();
    }
    static engine::ui::Text* NameOf(engine::GameObject* row) {
        engine::Transform* t = row ? row->transform()->Find("Name") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    }
    static bool Marked(engine::GameObject* row) {
        engine::Transform* t = row->transform()->Find(LanguageList::kCurrent);
        return t && t->gameObject()->activeInHierarchy();
    }
    static Rect ScreenOf(engine::GameObject* go) {
        return engine::ui::UIRect::Of(*go)->ScreenRect();
    }
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
               inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
    }
};

// A player who picked Hindi by mistake: the list opens in the game's look on
// their mark, every language in its own name and script.
TEST_F(LanguageListTest, TheListShowsEveryLanguageInItsOwnScriptWithTheCurrentOneMarkedInView) {
    auto* page = StartOnSettings(LanguageType::Hindi);
    engine::ui::Dropdown* picker = page->dd_Language.Get();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->captionText()->text(), "हिन्दी");
    LanguageList* list = OpenList(page);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpen());
    EXPECT_FALSE(picker->IsExpanded()) << "not the plain white list";

    const Rect shown = engine::ui::UIRect::Of(*list->Scroll->gameObject())->ScreenRect();
    for (int i = 0; i < 21; ++i) {
        engine::GameObject* row = list->Row(i);
        ASSERT_NE(row, nullptr) << i;
        const LanguageType language = LanguageDropdown::LanguageOf(i);
        EXPECT_EQ(row->name(), LanguageTypes::Name(language));
        engine::ui::Text* name = NameOf(row);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), LanguageManager::Instance()->GetTextByKey(
                                    "Language_me", std::string(LanguageTypes::Name(language))));
        EXPECT_EQ(Marked(row), language == LanguageType::Hindi) << LanguageTypes::Name(language);
        // Readable on the dark rows: light text (white, or gold on the mark).
        const glm::vec4 c = name->color();
        EXPECT_GT(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.6f);
    }
    struct Script {
        LanguageType language;
        std::string_view font;
        const char* tag;
    };
    for (const Script s :
         {Script{LanguageType::Japanese, LanguageFonts::kChinese, "ja"},
          Script{LanguageType::ChineseTraditional, LanguageFonts::kChinese, "zh-Hant"},
          Script{LanguageType::Korean, LanguageFonts::kKorean, "ko"},
          Script{LanguageType::Thai, LanguageFonts::kEnglish, "th"},
          Script{LanguageType::French, LanguageFonts::kEnglish, "fr"}}) {
        engine::ui::Text* name = NameOf(list->Row(static_cast<int>(s.language) - 1));
        EXPECT_EQ(name->font(), s.font) << LanguageTypes::Name(s.language);
        EXPECT_EQ(name->language(), s.tag) << LanguageTypes::Name(s.language);
    }
    EXPECT_EQ(NameOf(list->Row(static_cast<int>(LanguageType::Arabic) - 1))->direction(),
              engine::text::TextDirection::RightToLeft);
    // The last entry, the current one, is scrolled into the view.
    EXPECT_TRUE(Inside(ScreenOf(list->Row(20)), shown));
    EXPECT_FALSE(Inside(ScreenOf(list->Row(0)), shown)) << "the list is longer than its view";
}

TEST_F(LanguageListTest, ARowChoosesItsLanguageAndBackOrTheCrossCloseTheListFirst) {
    auto* page = StartOnSettings(LanguageType::English);
    LanguageList* list = OpenList(page);
    ASSERT_TRUE(list->IsOpen());
    EXPECT_TRUE(Marked(list->Row(1)));

    engine::Input::PressBack();
    Frames(1);
    EXPECT_FALSE(list->IsOpen()) << "back closes the list";
    EXPECT_TRUE(page->IsOnScreen()) << "and leaves the settings up";

    OpenList(page);
    ASSERT_TRUE(list->IsOpen());
    // A press beside the card closes it too.
    Press({20.f, 20.f});
    EXPECT_FALSE(list->IsOpen());
    EXPECT_TRUE(page->IsOnScreen());

    OpenList(page);
    // German, the fifth row, is in view from the top.
    engine::GameObject* german = list->Row(static_cast<int>(LanguageType::German) - 1);
    ASSERT_NE(german, nullptr);
    Press(ScreenOf(german).center());
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(Store().GetString(LanguageManager::kStoreKey), "German");
    EXPECT_EQ(LanguageManager::Instance()->languageKey, LanguageType::German);
}

// With the banner on, the page's layer ends above it; the list's card, and
// its last row scrolled to, stay above it too, and the list scrolls by drag.
TEST_F(LanguageListTest, TheListFitsAboveTheBannerAndItsLastRowCanBeReached) {
    auto* page = StartOnSettings(LanguageType::English);
    AdBanner::ShowBanner("banner-1");
    Frames(1);
    LanguageList* list = OpenList(page);
    ASSERT_TRUE(list->IsOpen());
    const float bannerTop = 1920.f - AdBanner::kHeight;
    engine::Transform* card = list->transform()->Find("Card");
    ASSERT_NE(card, nullptr);
    const Rect cardRect = ScreenOf(card->gameObject());
    EXPECT_LE(cardRect.yMax(), bannerTop);
    EXPECT_GE(cardRect.yMin(), 0.f);

    engine::ui::ScrollView* scroll = list->Scroll.Get();
    const Rect shown = ScreenOf(scroll->gameObject());
    EXPECT_FALSE(Inside(ScreenOf(list->Row(20)), shown)) << "the last row starts out of view";
    // A drag upwards over the rows brings the end into view.
    for (int stroke = 0; stroke < 4; ++stroke) {
        const glm::vec2 a = shown.center() + glm::vec2(0.f, shown.height * 0.35f);
        const glm::vec2 b = shown.center() - glm::vec2(0.f, shown.height * 0.35f);
        engine::Input::PointerDown(a);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::PointerMove(a + (b - a) * (static_cast<float>(i) / 10.f));
            Frames(1);
        }
        engine::Input::PointerUp(b);
        Seconds(0.8);
    }
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.01f);
    const Rect last = ScreenOf(list->Row(20));
    EXPECT_TRUE(Inside(last, shown));
    EXPECT_LE(last.yMax(), bannerTop);
    EXPECT_TRUE(list->IsOpen()) << "a drag chooses nothing";
}

}  // namespace
