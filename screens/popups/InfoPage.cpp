#include "screens/popups/InfoPage.h"

#include "framework/MusicUtil.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/hud/Theme.h"

void InfoPage::PoolAwake() {
    ViewPage::PoolAwake();
    engine::Ref<InfoPage> self(this);
    for (const engine::Ref<engine::ui::Button>* button : {&btn_Ok, &btn_Close})
        if (engine::ui::Button* b = button->Get())
            b->onClick.AddListener([self] {
                if (self)
                    self->Hide();
                arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
            });
}

void InfoPage::Build(engine::GameObject& root, InfoPage& page, const Content& content) {
    constexpr float kRowHeight = 150.f;
    constexpr float kRowGap = 24.f;
    const float rows = static_cast<float>(content.lines.size());
    const float height = 330.f + 300.f + rows * (kRowHeight + kRowGap);
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {900.f, height});
    KeyedText::Key(parts.title, content.titleKey);
    engine::ui::UIRect* card = parts.card;
    const float top = height / 2.f;
    PopupFrame::RewardIcon(card, "Art", {0.5f, 0.5f}, {0.f, top - 250.f}, 240.f, content.icon,
                           content.glow);
    float y = top - 400.f - kRowHeight / 2.f;
    int i = 0;
    for (const Line& line : content.lines) {
        KeyedText::Key(PopupFrame::InfoRow(card, "Line" + std::to_string(i++), {0.f, y},
                                           {780.f, kRowHeight}, line.emoji, ""),
                       line.key);
        y -= kRowHeight + kRowGap;
    }
    page.btn_Ok = engine::Ref<engine::ui::Button>(
        PopupFrame::PrimaryButton(card, "", {0.5f, 0.f}, {0.f, 64.f}));
    KeyedText::Button(page.btn_Ok.Get(), "info_got_it");
    page.btn_Close = engine::Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
}
