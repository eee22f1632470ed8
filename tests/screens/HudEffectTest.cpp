#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/TimedEffect.h"
#include "screens/ScreenFixture.h"

namespace {

class HudEffectTest : public ScreenFixture {};

TEST_F(HudEffectTest, AnEffectOnTheHudPopsInWithItsIconAndFadesOutBeforeItReturns) {
    BootAndStart();
    arcade::PoolBase* effect = TimedEffect::ShowOnHud("Cash", {-14.f, -1.25f, -100.f});
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->gameObject()->activeInHierarchy());
    auto texts = effect->gameObject()->GetComponentsInChildren<engine::ui::Text>();
    ASSERT_GE(texts.size(), 2u);  // the emoji and the word
    EXPECT_NE(effect->gameObject()->GetComponentInChildren<engine::ui::Image>(), nullptr);
    Frames(2);
    auto* group = effect->gameObject()->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->alpha(), 0.9f);
    Seconds(1.2);  // 0.1 s before its 1.3 s are up
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_LT(group->alpha(), 0.5f);
    Seconds(0.2);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
}

}  // namespace
