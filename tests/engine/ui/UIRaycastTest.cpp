#include <vector>

#include "UIFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::ui::CanvasGroup;
using engine::ui::RaycastResult;

class UIRaycastTest : public UIFixture {
protected:
    std::vector<std::string> NamesAt(glm::vec2 p) {
        std::vector<std::string> names;
        for (const RaycastResult& r : EventSystem::Main().RaycastAll(p))
            names.push_back(r.gameObject->name());
        return names;
    }
};

TEST_F(UIRaycastTest, HitsComeTopMostFirstAcrossCanvases) {
    // Created in the opposite order of their sort orders: sort order decides.
    Canvas* popup = MakeCanvas("Popup", 10);
    Canvas* hud = MakeCanvas("Hud", 0);
    Image* back = MakeImage("HudBack", hud->rect(), {0, 0}, {600, 600});
    MakeImage("HudFront", back->rectTransform(), {0, 0});
    MakeImage("PopupPanel", popup->rect(), {0, 0}, {400, 400});
    MakeImage("Elsewhere", popup->rect(), {0, 700});
    const glm::vec2 centre{540, 960};
    EXPECT_EQ(NamesAt(centre), (std::vector<std::string>{"PopupPanel", "HudFront", "HudBack"}));

    // A later sibling is above an earlier one; moving it first puts it below.
    Image* second = MakeImage("HudSecond", hud->rect(), {0, 0}, {50, 50});
    EXPECT_EQ(NamesAt(centre).at(1), "HudSecond");
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(NamesAt(centre),
              (std::vector<std::string>{"PopupPanel", "HudFront", "HudBack", "HudSecond"}));

    // Raising the HUD's sort order lifts all of it above the pop-up.
    hud->SetSortOrder(20);
    EXPECT_EQ(NamesAt(centre).back(), "PopupPanel");
    EXPECT_TRUE(EventSystem::Main().IsPointerOverUI(centre));
    EXPECT_FALSE(EventSystem::Main().IsPointerOverUI({5, 5}));
}

TEST_F(UIRaycastTest, InactiveDisabledAndNonTargetGraphicsAreNotHit) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* bottom = MakeImage("Bottom", canvas->rect(), {0, 0});
    Image* top = MakeImage("Top", canvas->rect(), {0, 0});
    const glm::vec2 p = CentreOf(top);
    EXPECT_EQ(NamesAt(p).front(), "Top");

    top->SetRaycastTarget(false);
    EXPECT_EQ(NamesAt(p), std::vector<std::string>{"Bottom"});
    top->SetRaycastTarget(true);

    top->gameObject()->SetActive(false);
    EXPECT_EQ(NamesAt(p), std::vector<std::string>{"Bottom"});
    top->gameObject()->SetActive(true);

    top->SetEnabled(false);
    EXPECT_EQ(NamesAt(p), std::vector<std::string>{"Bottom"});
    top->SetEnabled(true);

    // An invisible graphic still catches the pointer (a click area).
    top->SetAlpha(0.f);
    EXPECT_EQ(NamesAt(p).front(), "Top");

    // An inactive parent hides the whole branch; a disabled canvas all of it.
    Image* child = MakeImage("Child", bottom->rectTransform(), {0, 0}, {20, 20});
    bottom->gameObject()->SetActive(false);
    EXPECT_EQ(NamesAt(CentreOf(child)), std::vector<std::string>{"Top"});
    canvas->SetEnabled(false);
    EXPECT_TRUE(NamesAt(p).empty());
}

TEST_F(UIRaycastTest, CanvasGroupThatDoesNotBlockLetsPressesThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* under = MakeImage("Under", canvas->rect(), {0, 0}, {800, 800});
    UIRect* page = UIRect::Create("Page", canvas->rect());
    page->Stretch();
    CanvasGroup* group = page->gameObject()->AddComponent<CanvasGroup>();
    Image* overlay = MakeImage("Overlay", page, {0, 0});
    const glm::vec2 p = CentreOf(overlay);
    EXPECT_EQ(NamesAt(p).front(), "Overlay");

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(NamesAt(p), std::vector<std::string>{"Under"});

    // A nested group that ignores its parents decides for itself.
    UIRect* inner = UIRect::Create("Inner", page);
    inner->Stretch();
    inner->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    MakeImage("InnerButton", inner, {0, 0}, {50, 50});
    EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"InnerButton", "Under"}));

    // A disabled group has no say.
    group->SetEnabled(false);
    EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"InnerButton", "Overlay", "Under"}));
    (void)under;
}

TEST_F(UIRaycastTest, AlphaThresholdHitsOnlyTheShapeAndTurnedElementsHitTheirOutline) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* coin = MakeImage("Coin", canvas->rect(), {0, 0}, {200, 200});
    coin->SetSprite(engine::ui::Sprite::Circle(200));
    const glm::vec2 c = CentreOf(coin);
    const glm::vec2 corner = c + glm::vec2(95, 95);
    EXPECT_EQ(NamesAt(corner), std::vector<std::string>{"Coin"});
    coin->SetAlphaHitThreshold(0.5f);
    EXPECT_TRUE(NamesAt(corner).empty());
    EXPECT_EQ(NamesAt(c), std::vector<std::string>{"Coin"});

    // A long bar turned upright: hit along its new length, not its old one.
    Image* bar = MakeImage("Bar", canvas->rect(), {0, 500}, {400, 20});
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    const glm::vec2 b = CentreOf(bar);
    EXPECT_EQ(NamesAt(b + glm::vec2(0, 150)), std::vector<std::string>{"Bar"});
    EXPECT_TRUE(NamesAt(b + glm::vec2(150, 0)).empty());
}

TEST_F(UIRaycastTest, EachRaycasterReportsOnlyItsOwnCanvas) {
    Canvas* a = MakeCanvas("A");
    Canvas* b = MakeCanvas("B", 5);
    MakeImage("InA", a->rect(), {0, 0});
    MakeImage("InB", b->rect(), {0, 0});
    const auto hits = a->gameObject()->GetComponent<GraphicRaycaster>()->Raycast({540, 960});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "InA");

    // A canvas whose ray-caster is disabled is drawn but never hit.
    b->gameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({540, 960}), std::vector<std::string>{"InA"});
}

}  // namespace
}  // namespace uitest
