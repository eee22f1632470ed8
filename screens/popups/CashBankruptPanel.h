#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

// Opened by every cash spend the balance cannot cover: a video for free cash,
// or the way to the shop.
class CashBankruptPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Button> btn_Video;
    engine::Ref<engine::ui::Button> btn_Buy;
    engine::Ref<engine::ui::Button> btn_Close;
    // The explanation, which names the video's cash.
    engine::Ref<engine::ui::Text> Body;

    void PoolAwake() override;

    // Hides and goes to the shop.
    void Buy();
    // A rewarded video; on success the page hides and the receive-cash page
    // opens with kVideoCash.
    void Video();

    static constexpr int kVideoCash = 4;
};
