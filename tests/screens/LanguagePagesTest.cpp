#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "ScreenInk.h"
#include "app/SavingNotice.h"
#include "app/UiLocator.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/sdk/ad/AdPresenter.h"
#include "engine/ui/ScratchSurface.h"
#include "engine/ui/Text.h"
#include "framework/LoadPanel.h"
#include "framework/PausePanel.h"
#include "framework/TipsPanel.h"
#include "game/rules/BubbleOffers.h"
#include "game/rules/ScratchCardGame.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/daily/CalendarPanel.h"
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
#include "screens/progression/QuestPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/shop/ShopPanel.h"
#include "support/PageTableTexts.h"

namespace {

// Whether `text` has a letter of the Arabic script.
bool HasArabic(const std::string& text) {
    // In UTF-8 the lead bytes D8 to DB begin the two-byte characters U+0600 to U+06FF; alef,
    // U+0627, is D8 A7. Continuation bytes lie between 80 and BF, so they cannot be mistaken for a
    // lead byte. Writing the bound as i + 1 < size also handles an empty text, where size - 1
    // would wrap around.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xD8 && lead <= 0xDB)
            return true;
    }
    return false;
}

// What a player would see wrong in one visible text: its key instead of a
// translation, a glyph drawn as a missing-glyph box after the fallback chain,
// laid-out lines (after best fit) reaching outside the text's rectangle, or
// in Arabic a text of Arabic words laid out left to right.
void CheckText(const engine::ui::Text& text, const std::string& where, bool rightToLeft) {
    const LanguageText* keyed = text.gameObject()->GetComponent<LanguageText>();
    const std::string what =
        where + " " + text.gameObject()->name() +
        (keyed && !keyed->LanguageKey.empty() ? " (" + keyed->LanguageKey + ")" : "");
    // A text without a key component, or with an empty key, has no key to show by mistake and goes
    // straight to the layout checks.
    if (keyed && !keyed->LanguageKey.empty()) {
        EXPECT_NE(text.text(), keyed->LanguageKey) << what << " shows its key";
    }
    const auto layout = text.layout();
    // Direction is only demanded of texts that contain Arabic letters, so a plain number on an
    // Arabic page may stay left to right.
    if (rightToLeft && HasArabic(layout->plainText)) {
        EXPECT_TRUE(layout->rightToLeft)
            << what << " lays \"" << layout->plainText << "\" out left to right";
    }
    for (const auto& g : layout->glyphs) {
        // A missing character shows up either through the box flag or as glyph 0, the index fonts
        // reserve for a missing glyph. The loop stops at the first one, so a text reports this
        // fault once and not once per letter.
        if ((g.flags & engine::text::kGlyphBox) || g.glyph == 0) {
            ADD_FAILURE() << what << " draws a box at byte " << g.cluster << " of \""
                          << layout->plainText << "\"";
            break;
        }
    }
    // Emoji used as icons are pictures sized by their page; their line box
    // (the emoji face's ascent and descent) is not what shows.
    bool picture = !layout->glyphs.empty();
    // One glyph without colour makes the text count as writing, so an emoji beside words is still
    // measured. A text with no glyphs is not a picture either.
    for (const auto& g : layout->glyphs)
        picture = picture && (g.flags & engine::text::kGlyphColor);
    // Only the size check below is skipped for pictures; the key and missing-glyph checks have
    // already run on them.
    if (picture)
        return;
    // The two axes are measured differently. Horizontal positions are in the rectangle's own
    // coordinates, so the layout origin is added and the result is compared with xMin and xMax.
    // Vertical positions count down from the top edge, so they are compared with 0 and the height
    // and need no origin.
    const engine::ui::Rect rect = text.rectTransform()->rect();
    const glm::vec2 origin = text.LayoutOrigin();
    // Half a unit of overhang is tolerated on each side for rounding. In a box from x -100, a line
    // that starts at -100.4 passes and one at -100.6 fails.
    constexpr float kSlack = 0.5f;
    for (const auto& line : layout->lines) {
        if (line.glyphCount == 0)
            continue;
        const float left = origin.x + line.x;
        const float top = line.top;
        const float bottom = line.top + line.ascent + line.descent;
        // The line's begin and end are byte offsets into the plain text, so the message can quote
        // exactly the line that does not fit.
        const std::string body = layout->plainText.substr(line.begin, line.end - line.begin);
        EXPECT_TRUE(left >= rect.xMin() - kSlack && left + line.width <= rect.xMax() + kSlack &&
                    top >= -kSlack && bottom <= rect.height + kSlack)
            << what << ": \"" << body << "\" at " << layout->fontSize << " spans x " << left << ".."
            << left + line.width << ", y " << top << ".." << bottom << " in a " << rect.width
            << " x " << rect.height << " box from x " << rect.xMin();
    }
}

std::string NameOf(const engine::GameObject* go) {
    const auto* r = go->GetComponent<engine::ui::UIRect>();
    return r ? UiLocator::PathOf(r) : go->name();
}

// Overlaps that are meant to be, each with its reason: object names or path
// ends of the two, either way round.
const screenink::Allowed kAllowed[] = {
    {"Badge/Count", "", "a count badge sits on its control's corner, over its icon"},
    {"Tips(Clone)/Text", "", "a toast shows for a moment over whatever is on screen"},
    {"CollectTip/Hand", "btn_Prizes/Icon", "the guide's hand points at the prizes tile"},
    {"CollectTip/Hand", "btn_Prizes/Label", "the guide's hand points at the prizes tile"},
};

bool Allowed(const std::string& a, const std::string& b) {
    for (const screenink::Allowed& al : kAllowed) {
        const bool aa = screenink::EndsWith(a, al.a) && (!*al.b || screenink::EndsWith(b, al.b));
        const bool bb = screenink::EndsWith(b, al.a) && (!*al.b || screenink::EndsWith(a, al.b));
        if (aa || bb)
            return true;
    }
    return false;
}

// Texts, icons and controls of `root` cut by the screen's unsafe edges.
void CheckSafeArea(const screenink::Frame& f, const engine::GameObject* root,
                   const std::string& where) {
    using screenink::Covers;
    const engine::ui::Rect safe = screenink::SafeScreen();
    const engine::ui::Rect slack{safe.x - 1.f, safe.y - 1.f, safe.width + 2.f, safe.height + 2.f};
    for (const screenink::Ink& ink : f.inks) {
        if (!screenink::Under(ink.source, root))
            continue;
        EXPECT_TRUE(Covers(slack, ink.box))
            << where << " " << NameOf(ink.source) << " \"" << ink.text << "\" is drawn at x "
            << ink.box.xMin() << ".." << ink.box.xMax() << ", y " << ink.box.yMin() << ".."
            << ink.box.yMax() << ", outside the safe area x " << safe.xMin() << ".." << safe.xMax()
            << ", y " << safe.yMin() << ".." << safe.yMax();
    }
    for (const auto& [go, box] : f.controls) {
        if (!screenink::Under(go, root))
            continue;
        EXPECT_TRUE(Covers(slack, box))
            << where << " control " << NameOf(go) << " at x " << box.xMin() << ".." << box.xMax()
            << ", y " << box.yMin() << ".." << box.yMax() << " reaches outside the safe area x "
            << safe.xMin() << ".." << safe.xMax() << ", y " << safe.yMin() << ".." << safe.yMax();
    }
}

// Texts and icons drawn over each other where both show (nothing opaque
// drawn later hides the place), on one page or across pages.
void CheckOverlaps(const screenink::Frame& f, const engine::GameObject* root,
                   const std::string& where) {
    using screenink::Intersect;
    auto overlapAt = [](const screenink::Ink& a,
                        const screenink::Ink& b) -> std::optional<engine::ui::Rect> {
        if (!a.box.Overlaps(b.box))
            return std::nullopt;
        for (const auto& ga : a.glyphs)
            for (const auto& gb : b.glyphs)
                if (screenink::Overlap(ga, gb))
                    return Intersect(ga.box, gb.box);
        return std::nullopt;
    };
    for (size_t i = 0; i < f.inks.size(); ++i) {
        const screenink::Ink& a = f.inks[i];
        const bool aMine = screenink::Under(a.source, root);
        for (size_t j = i + 1; j < f.inks.size(); ++j) {
            const screenink::Ink& b = f.inks[j];
            if (!aMine && !screenink::Under(b.source, root))
                continue;
            const auto at = overlapAt(a, b);
            if (!at || screenink::Hidden(f, *at, a.order))
                continue;
            const std::string na = NameOf(a.source), nb = NameOf(b.source);
            EXPECT_TRUE(Allowed(na, nb))
                << where << " \"" << b.text << "\" (" << nb << ") is drawn over \"" << a.text
                << "\" (" << na << ") at x " << at->xMin() << ".." << at->xMax() << ", y "
                << at->yMin() << ".." << at->yMax();
        }
    }
}

// Whether a point of `r` sampled through its middle lies on both shapes.
bool OnBoth(const engine::ui::Rect& r, const screenink::Cover& c,
            const screenink::Cover* other = nullptr) {
    if (screenink::Empty(r))
        return false;
    for (const glm::vec2 at : {glm::vec2{0.5f, 0.5f}, glm::vec2{0.2f, 0.2f}, glm::vec2{0.8f, 0.2f},
                               glm::vec2{0.2f, 0.8f}, glm::vec2{0.8f, 0.8f}, glm::vec2{0.2f, 0.5f},
                               glm::vec2{0.8f, 0.5f}}) {
        const glm::vec2 p = r.min() + at * glm::vec2{r.width, r.height};
        if (c.Contains(p) && (!other || other->Contains(p)))
            return true;
    }
    return false;
}

// `go` or its nearest parent whose path ends with `end`, if any.
const engine::GameObject* Named(const engine::GameObject* go, const std::string& end) {
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (screenink::EndsWith(NameOf(t->gameObject()), end))
            return t->gameObject();
    return nullptr;
}

// The texts and shapes a state shows whole (path ends of their objects): no
// opaque shape drawn after one, outside it, may lie over any of its glyphs or
// its area. Named per state, as pages layer shapes over texts and panels on
// purpose elsewhere. A leading '?' lets the part be missing, but not shown in
// part.
void CheckUncovered(const screenink::Frame& f, const std::vector<std::string>& whole,
                    const std::string& where) {
    auto report = [&](const screenink::Cover& c, const std::string& what, const std::string& path,
                      const engine::ui::Rect& at) {
        ADD_FAILURE() << where << " " << NameOf(c.source) << " is drawn over " << what << " ("
                      << path << ") at x " << at.xMin() << ".." << at.xMax() << ", y " << at.yMin()
                      << ".." << at.yMax();
    };
    for (const std::string& name : whole) {
        const bool optional = !name.empty() && name[0] == '?';
        const std::string end = optional ? name.substr(1) : name;
        bool drawn = false;
        for (const screenink::Ink& ink : f.inks) {
            const std::string path = NameOf(ink.source);
            if (!screenink::EndsWith(path, end))
                continue;
            drawn = true;
            for (const screenink::Cover& c : f.covers) {
                if (c.order <= ink.order || !c.box.Overlaps(ink.box))
                    continue;
                const auto on = std::find_if(
                    ink.glyphs.begin(), ink.glyphs.end(),
                    [&](const auto& g) { return OnBoth(screenink::Intersect(g.box, c.box), c); });
                if (on != ink.glyphs.end()) {
                    report(c, "\"" + ink.text + "\"", path, on->box);
                    break;
                }
            }
        }
        // A named shape is all its object draws; what it draws over itself
        // is part of it.
        for (const screenink::Cover& part : f.covers) {
            const engine::GameObject* owner = Named(part.source, end);
            if (!owner)
                continue;
            drawn = true;
            for (const screenink::Cover& c : f.covers) {
                if (c.order <= part.order || screenink::Under(c.source, owner))
                    continue;
                const engine::ui::Rect at = screenink::Intersect(part.box, c.box);
                if (OnBoth(at, c, &part)) {
                    report(c, "its shape", NameOf(owner), at);
                    break;
                }
            }
        }
        EXPECT_TRUE(drawn || optional) << where << " draws nothing at " << name;
    }
}

class LanguagePagesTest : public ScreenFixture,
                          public ::testing::WithParamInterface<std::tuple<int, size_t>> {
public:
    // Checks every text shown under `root` now; `state` names what is shown.
    // `overlaps` is false for a state that shows together parts a player
    // never sees at once, only to check their texts. `whole` names the texts
    // nothing may be drawn over in this state (see CheckUncovered).
    void Look(engine::GameObject* root, const std::string& state = "", bool overlaps = true,
              const std::vector<std::string>& whole = {}) {
        ASSERT_NE(root, nullptr) << where_ << " " << state;
        Frames(1);
        const std::string where = where_ + (state.empty() ? "" : " (" + state + ")");
        const bool rtl = LanguageTypes::RightToLeft(LanguageManager::Instance()->languageKey);
        bool any = false;
        for (engine::ui::Text* text : root->GetComponentsInChildren<engine::ui::Text>()) {
            if (!text->gameObject()->activeInHierarchy() || !text->enabled() ||
                text->text().find_first_not_of(" \n") == std::string::npos)
                continue;
            any = true;
            CheckText(*text, where, rtl);
        }
        EXPECT_TRUE(any) << where << " shows no text";
        table_->ExpectShownFromTable(root, where);
        const screenink::Frame frame = screenink::Capture();
        CheckSafeArea(frame, root, where);
        if (overlaps)
            CheckOverlaps(frame, root, where);
        CheckUncovered(frame, whole, where);
    }
    void Wait(double seconds) { Seconds(seconds); }
    void Tap(const engine::Ref<engine::ui::Button>& b) { PressButton(b); }
    GameSession* Mgr() { return mgr; }

protected:
    void TearDown() override {
        AdBanner::HideBanner();
        AdBanner::Reset();
        LanguageManager::ResetInstance();
        engine::SafeArea::Reset();
        ScreenFixture::TearDown();
    }
    void Start(LanguageType language, const std::string& page, const screenink::Shape& shape) {
        engine::ui::Canvas::SetScreenSize(shape.screen);
        engine::Input::SetScreenSize(shape.screen);
        engine::SafeArea::SetInsets(shape.insets);
        LanguageManager::ResetInstance();
        EXPECT_TRUE(Store().SetString(LanguageManager::kStoreKey, LanguageTypes::Name(language)));
        BootAndStart();
        ASSERT_EQ(LanguageManager::Instance()->languageKey, language);
        // Every page but the HUD opens after the first-run welcome is gone.
        if (Hud())
            Hud()->FirstEnterTip->SetActive(false);
        where_ =
            page + " in " + std::string(LanguageTypes::Name(language)) + " at " + shape.name + ":";
        table_.emplace(language);
    }

private:
    std::string where_;
    // Optional because the table is built for one language, which is not known until Start runs.
    std::optional<testsupport::PageTableTexts> table_;
};

// A page laid out in every language: `show` opens it on a started game and
// looks at each of its states whose texts differ.
struct LanguagePage {
    // The name goes into failure messages and into the test's own name, so it must be unique in
    // the table and use only letters and digits. The function is a plain pointer, so a lambda used
    // for it cannot capture anything and gets all it needs through the fixture.
    const char* name;
    void (*show)(LanguagePagesTest&);
};

template <typename Page>
Page* ShowPage() {
    return arcade::ViewMgr::ShowViewPage<Page>();
}

template <typename Page>
void Shown(LanguagePagesTest& t) {
    // A page that failed to open is passed on as null, so Look reports it as a test failure
    // instead of the pointer being followed here.
    Page* page = ShowPage<Page>();
    t.Look(page ? page->gameObject() : nullptr);
}

void SetActive(engine::Component* part) {
    // Parts may be absent, so null is accepted. Only the part's own object is switched on; it
    // stays invisible while a parent is inactive.
    if (part)
        part->gameObject()->SetActive(true);
}

// A scratch card of `matches` matches, dealt and scratched whole.
void ScratchCard(LanguagePagesTest& t, ScratchCardPanel* page, size_t matches) {
    uint64_t seed = 1;
    while (seed < 10000 &&
           ScratchCardGame::Deal(ScratchCardPanel::kNumbers).matches.size() != matches)
        engine::Random::Seed(++seed);
    engine::Random::Seed(seed);
    page->PurchaseListener();
    t.Wait(0.1);
    engine::ui::ScratchSurface* s = page->EraseProgress.Get();
    s->EraseRect(s->rectTransform()->rect());
    t.Wait(ScratchCardPanel::kResultDelay + 0.2);
}

// Every page checked in all 21 languages. Add a page here when its texts
// are keyed.
const LanguagePage kPages[] = {
    {"Hud",
     [](LanguagePagesTest& t) {
         // The preload page done fading out.
         t.Wait(0.6);
         HudPanel* hud = HudPanel::Instance.Get();
         const engine::Ref<engine::GameObject>* tips[] = {&hud->FirstEnterTip, &hud->TapHereTip,
                                                          &hud->CollectTip, &hud->OutOfCoinTip};
         for (auto* tip : tips)
             (*tip)->SetActive(true);
         t.Look(hud->gameObject(), "every tip", false);
         // The guide shows one tip at a time.
         for (auto* tip : tips)
             (*tip)->SetActive(false);
         for (auto* tip : tips) {
             (*tip)->SetActive(true);
             t.Look(hud->gameObject(), (*tip)->name());
             (*tip)->SetActive(false);
         }
         // The regeneration countdown shown below 30 coins.
         t.Mgr()->Info->CoinAmount = 5;
         t.Wait(1.0);
         t.Look(hud->gameObject(), "regenerating");
     }},
    {"FreeCoins",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<ReceiveCoinPanel>();
         page->SetCoinCount(100, MeterSource::Videos);
         t.Look(page->gameObject());
     }},
    {"FreeCash",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<ReceiveCashPanel>();
         page->SetCashCount(4);
         t.Look(page->gameObject());
     }},
    {"LevelUp", Shown<LevelUpPanel>},
    {"Menu",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<MenuPanel>();
         // Opened, not fading in over the preload page.
         t.Wait(0.6);
         t.Look(page->gameObject());
         page->CollectTip->SetActive(true);
         // The tip's bubble lies in the gap between the tiles' rows.
         t.Look(
             page->gameObject(), "collect tip", true,
             {"btn_Lottery", "btn_SpinWheel", "btn_Prizes", "btn_Set", "CollectTip/Bubble/Text"});
         page->CollectTip->SetActive(false);
         AdBanner::ShowBanner("banner");
         t.Wait(0.1);
         t.Look(page->gameObject(), "banner up");
     }},
    {"Offers",
     [](LanguagePagesTest& t) {
         // The scene puts the bubble under the HUD; a test scene has none yet.
         auto* bubble = OfferBubbleView::CreateInScene();
         ASSERT_NE(bubble, nullptr);
         for (int i = 0; i < static_cast<int>(BubbleOffers::Offers().size()); ++i) {
             bubble->ShowOffer(i);
             t.Wait(OfferBubbleView::kSlideSeconds + 0.1);
             t.Look(bubble->gameObject(), "offer " + std::to_string(i));
         }
         // A pop-up over the bubble leaves none of its texts cut beside it.
         auto* boost = ShowPage<BoostPanel>();
         t.Wait(0.6);
         std::vector<std::string> offerTexts;
         for (size_t i = 0; i < BubbleOffers::Offers().size(); ++i)
             for (const char* part : {"/Label", "/ad/Text", "/cash/bg/Text"})
                 offerTexts.push_back("?Activity/Activity" + std::to_string(i) + part);
         t.Look(boost->gameObject(), "under the boosts", true, offerTexts);
     }},
    {"Meter",
     [](LanguagePagesTest& t) {
         // With a drop the note states the rule, its longer text.
         GameSession::ExistingMeter()->Dropped(1);
         Shown<MeterPanel>(t);
     }},
    {"Settings", Shown<SettingsPanel>},
    {"Sound", Shown<arcade::PausePanel>},
    {"Loading",
     [](LanguagePagesTest& t) {
         Shown<arcade::LoadPanel>(t);
         auto* page = ShowPage<arcade::LoadPanel>();
         page->SetLoadText(LanguageManager::Instance()->GetTextByKey("loading_ad"));
         t.Look(page->gameObject(), "a video loading");
     }},
    {"Toasts",
     [](LanguagePagesTest& t) {
         LanguageManager* texts = LanguageManager::Instance();
         const std::string toasts[] = {
             texts->GetTextByKey("ad_not_ready"),
             texts->GetTextByKey("skip_ads_lose"),
             SavingNotice::ToastText("the disk is full"),
             SavingNotice::ToastText("the data folder is read-only"),
             SavingNotice::ToastText("the data folder may not be written (permission refused)"),
         };
         for (const std::string& toast : toasts) {
             auto* page = ShowPage<arcade::TipsPanel>();
             ASSERT_NE(page, nullptr);
             page->OpenTips(toast);
             t.Look(page->gameObject(), toast);
             arcade::ViewMgr::HideViewPage<arcade::TipsPanel>();
             t.Wait(1.0);
         }
     }},
    {"Boost", Shown<BoostPanel>},
    {"DailyCalendar", Shown<CalendarPanel>},
    {"Quests",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<QuestPanel>();
         t.Wait(0.6);
         t.Look(page->gameObject());
         page->CollectTip->SetActive(true);
         page->VideoPanel->SetActive(true);
         t.Look(page->gameObject(), "tip and video offer", false);
     }},
    {"DailyQuest",
     [](LanguagePagesTest& t) {
         DailyQuestPanel* daily = arcade::ViewMgr::GetViewPage<DailyQuestPanel>();
         ASSERT_NE(daily, nullptr);
         ShowPage<DailyQuestPanel>();
         t.Wait(0.6);
         GameSave& info = *t.Mgr()->Info;
         for (int kind = 0; kind < DailyQuestPanel::kKinds; ++kind)
             for (int progress : {0, 3}) {
                 info.QuestIndex = kind;
                 info.QuestTarget = 3;
                 info.QuestProgress = progress;
                 info.QuestTime = engine::DateTime::Now().AddHours(20);
                 daily->Init();
                 t.Look(daily->gameObject(),
                        "kind " + std::to_string(kind) + ", " + std::to_string(progress) + "/3");
             }
     }},
    {"CoinRegeneration", Shown<CoinRegenerationPanel>},
    {"Tournament", Shown<LevelEventPanel>},
    {"JackpotTip", Shown<JackpotInfoPanel>},
    {"FreePowerUp", Shown<FreePropPanel>},
    {"BonusCoin", Shown<OfflineBonusPanel>},
    {"CashBankrupt", Shown<CashBankruptPanel>},
    {"SlotAgain", Shown<SlotAgainPanel>},
    {"ScratchCard",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<ScratchCardPanel>();
         t.Wait(0.6);
         t.Look(page->gameObject());
         ScratchCard(t, page, 1);
         t.Look(page->gameObject(), "a winning card");
         t.Tap(page->btn_PlayOn);
         t.Wait(1.5);
         ScratchCard(t, page, 0);
         t.Look(page->gameObject(), "a losing card");
     }},
    {"Lottery",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<TicketShopPanel>();
         for (bool video : {false, true}) {
             page->ShowAdBtn(video);
             t.Look(page->gameObject(), video ? "video" : "price");
         }
     }},
    {"Odds", Shown<OddsPanel>},
    {"Preload", Shown<PreloadPanel>},
    {"Shop",
     [](LanguagePagesTest& t) {
         t.Look(ShowPage<ShopPanel>()->gameObject(), "gift waiting");
         t.Mgr()->Info->CollectTime =
             engine::DateTime::Now().AddTicks(-engine::DateTime::kTicksPerSecond);
         auto* page = ShowPage<ShopPanel>();
         page->CountDown();
         t.Look(page->gameObject(), "gift ready");
     }},
    {"SpinWheel",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<SpinWheelPanel>();
         t.Wait(0.6);
         t.Look(page->gameObject());
         page->StartSpin(false, 0, 1);
         t.Wait(0.05);
         t.Look(page->gameObject(), "spinning", true, {"GoodLuck"});
         // Every part at once: the spin and video areas, the spin's label
         // and the reward.
         for (engine::GameObject* go : {page->Spin.Get(), page->SpinAd.Get(),
                                        page->spinningLabel.Get(), page->Reward_root->gameObject()})
             go->SetActive(true);
         t.Look(page->gameObject(), "every part", false);
     }},
    {"FlipCards",
     [](LanguagePagesTest& t) {
         auto* page = ShowPage<FlipCardPanel>();
         t.Wait(0.8);
         t.Look(page->gameObject(), "intro");
         t.Tap(page->btn_Play);
         t.Wait(0.5);
         for (size_t i = 0; i < 3 && i < page->Card.size(); ++i)
             t.Tap(page->Card[i]);
         t.Wait(2.3);
         EXPECT_TRUE(page->OfferShown());
         t.Look(page->gameObject(), "offer");
         t.Tap(page->btn_Claim);
         t.Wait(1.0);
         t.Look(page->gameObject(), "claimed");
         t.Tap(page->btn_Open);
         t.Wait(2.7);
         t.Look(page->gameObject(), "chest opened", true, {"Vo_CardPanel(Clone)/Title"});
         // The claimed chest's texts, shown together.
         SetActive(page->OpenReward.Get());
         SetActive(page->btn_Open ? page->btn_Open->transform()->parent() : nullptr);
         SetActive(page->btn_Back.Get());
         t.Look(page->gameObject(), "claimed chest", false);
     }},
    {"AdPage",
     [](LanguagePagesTest& t) {
         for (int i = 0; i < 12; ++i) {
             auto* page = ShowPage<AdShowPanel>();
             engine::AdPresentation ad;
             ad.format = i % 2 ? engine::AdFormat::Rewarded : engine::AdFormat::Interstitial;
             ad.adId = "ad" + std::to_string(i);
             ad.creative = "house";
             ad.countdownSeconds = 0.5f;
             page->Present(ad, {});
             t.Look(page->gameObject(), ad.adId + " counting down");
             t.Wait(1.0);
             t.Look(page->gameObject(), ad.adId + " done");
             page->OnBack();
         }
     }},
    {"Banner",
     [](LanguagePagesTest& t) {
         for (int i = 0; i < 12; ++i) {
             AdBanner::ShowBanner("banner" + std::to_string(i));
             t.Wait(0.02);
             ASSERT_NE(AdBanner::Instance.Get(), nullptr);
             t.Look(AdBanner::Instance->gameObject(), "banner " + std::to_string(i));
         }
     }},
};

// One case per language and shape opens every page in turn, each on a game
// started afresh (the fixture is set up again between pages): a process per
// page cost four times the checks themselves. Every failure names its page,
// language and shape.
TEST_P(LanguagePagesTest, EveryVisibleTextIsDrawnWholeInsideItsBoxAndClearOfTheOthers) {
    const auto language = static_cast<LanguageType>(std::get<0>(GetParam()));
    const screenink::Shape& shape = screenink::kShapes[std::get<1>(GetParam())];
    for (size_t i = 0; i < std::size(kPages); ++i) {
        SCOPED_TRACE(std::string(kPages[i].name) + " in " +
                     std::string(LanguageTypes::Name(language)) + " at " + shape.name);
        if (i > 0) {
            TearDown();
            SetUp();
        }
        Start(language, kPages[i].name, shape);
        kPages[i].show(*this);
    }
}

// Every page in every language at 9:16; at the other shapes, languages of
// each kind of script and length: the longest Latin lines (German), Arabic
// right to left, Japanese, Thai and Cyrillic.
std::vector<std::tuple<int, size_t>> Cases() {
    const LanguageType kSubset[] = {LanguageType::English, LanguageType::Arabic,
                                    LanguageType::German,  LanguageType::Japanese,
                                    LanguageType::Thai,    LanguageType::Russian};
    std::vector<std::tuple<int, size_t>> out;
    for (int language = 1; language < LanguageTypes::kCount; ++language)
        out.emplace_back(language, 0);
    for (size_t shape = 1; shape < std::size(screenink::kShapes); ++shape)
        for (LanguageType language : kSubset)
            out.emplace_back(static_cast<int>(language), shape);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LanguagePagesTest, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<std::tuple<int, size_t>>& p) {
        const size_t shape = std::get<1>(p.param);
        return std::string(LanguageTypes::Name(static_cast<LanguageType>(std::get<0>(p.param)))) +
               (shape == 0 ? "" : std::string("_") + screenink::kShapes[shape].name);
    });

}  // namespace
