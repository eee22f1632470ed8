#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

// The one look of every page: colours, radii, font sizes, spacing, and the
// builders that put them together (panels with a soft shadow and a light top
// edge, pill counters, buttons that press down, labels and emoji icons).
// Lengths are canvas units of the 1080 x 1920 portrait reference.
class Theme {
public:
    // A warm arcade cabinet at night.
    static constexpr glm::vec4 kNight{0.055f, 0.063f, 0.160f, 1.f};
    static constexpr glm::vec4 kPanel{0.106f, 0.094f, 0.275f, 0.94f};
    static constexpr glm::vec4 kPanelRim{0.420f, 0.365f, 0.820f, 1.f};
    static constexpr glm::vec4 kWell{0.055f, 0.047f, 0.160f, 0.9f};
    static constexpr glm::vec4 kShadow{0.f, 0.f, 0.03f, 0.45f};
    static constexpr glm::vec4 kButton{0.227f, 0.184f, 0.525f, 1.f};
    static constexpr glm::vec4 kButtonRim{0.560f, 0.490f, 0.960f, 1.f};
    static constexpr glm::vec4 kGold{1.f, 0.824f, 0.247f, 1.f};
    static constexpr glm::vec4 kGoldDeep{0.898f, 0.561f, 0.071f, 1.f};
    static constexpr glm::vec4 kNumberOutline{0.290f, 0.130f, 0.020f, 1.f};
    static constexpr glm::vec4 kCash{0.420f, 0.910f, 0.520f, 1.f};
    static constexpr glm::vec4 kGo{0.220f, 0.780f, 0.420f, 1.f};
    static constexpr glm::vec4 kGoRim{0.600f, 0.960f, 0.680f, 1.f};
    static constexpr glm::vec4 kAlert{1.f, 0.290f, 0.370f, 1.f};
    static constexpr glm::vec4 kXp{0.250f, 0.820f, 1.f, 1.f};
    static constexpr glm::vec4 kText{0.960f, 0.945f, 1.f, 1.f};
    static constexpr glm::vec4 kTextDim{0.730f, 0.690f, 0.900f, 1.f};
    static constexpr glm::vec4 kDim{0.02f, 0.02f, 0.08f, 0.62f};
    static constexpr glm::vec4 kClear{1.f, 1.f, 1.f, 0.f};

    static constexpr const char* kHeading = "heading";
    static constexpr const char* kBody = "body";
    static constexpr float kNumberSize = 58.f;
    static constexpr float kTitleSize = 76.f;
    static constexpr float kBodySize = 40.f;
    static constexpr float kLabelSize = 28.f;
    static constexpr float kBadgeSize = 30.f;
    static constexpr float kIconSize = 72.f;
    static constexpr float kNumberOutlineWidth = 4.f;

    static constexpr float kPanelRadius = 36.f;
    static constexpr float kButtonRadius = 34.f;
    static constexpr float kRimWidth = 5.f;
    static constexpr float kShadowDrop = 12.f;
    static constexpr float kMargin = 30.f;
    static constexpr float kGap = 18.f;
    static constexpr float kSafeTop = 44.f;

    // Motion: page fades are the view manager's 0.5 s; these are the quick,
    // springy touches on top.
    static constexpr float kBarSeconds = 0.2f;
    static constexpr float kPopSeconds = 0.35f;

    static std::shared_ptr<const engine::ui::Sprite> Rounded(float radius);
    static std::shared_ptr<const engine::ui::Sprite> Capsule();
    static std::shared_ptr<const engine::ui::Sprite> Circle();
    static std::shared_ptr<const engine::ui::Sprite> Ring(float thickness);
    static std::shared_ptr<const engine::ui::Sprite> Star();
    static std::shared_ptr<const engine::ui::Sprite> Glow();

    // A rect under `parent` anchored at `anchor` (both anchors), with its
    // pivot there too unless given, placed at `pos` with `size`.
    static engine::ui::UIRect* Node(const std::string& name, engine::ui::UIRect* parent,
                                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
    static engine::ui::UIRect* Node(const std::string& name, engine::ui::UIRect* parent,
                                    glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                                    glm::vec2 size);
    // A rect filling its parent.
    static engine::ui::UIRect* Fill(const std::string& name, engine::ui::UIRect* parent);
    static engine::ui::Image* Paint(engine::ui::UIRect* rect, glm::vec4 color,
                                    std::shared_ptr<const engine::ui::Sprite> sprite = nullptr,
                                    bool hit = false);

    // Shadow, light rim along the top, and the body inset below the rim. The
    // returned rect is the body, where content goes. `hit` makes the body a
    // ray-cast target (a panel that takes presses).
    static engine::ui::UIRect* Panel(engine::ui::UIRect* rect, glm::vec4 body, glm::vec4 rim,
                                     std::shared_ptr<const engine::ui::Sprite> shape,
                                     bool hit = true);

    static engine::ui::Text* Label(
        engine::ui::UIRect* rect, const std::string& text, const char* font, float size,
        glm::vec4 color, engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
    // Big round gold digits with a dark outline.
    static engine::ui::Text* Number(
        engine::ui::UIRect* rect, const std::string& text, float size = kNumberSize,
        glm::vec4 color = kGold, engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleLeft);
    // An emoji icon drawn by the colour emoji font.
    static engine::ui::Text* Icon(engine::ui::UIRect* rect, const std::string& emoji,
                                  float size = kIconSize);

    // A pressable panel: the button sits on `rect`, which takes the presses.
    static engine::ui::Button* MakeButton(engine::ui::UIRect* rect, glm::vec4 body, glm::vec4 rim,
                                          std::shared_ptr<const engine::ui::Sprite> shape);
    // Switches a button on or off; off, it is faded and takes no press.
    static void SetButtonEnabled(engine::ui::Button* button, bool on);
    // A round red count badge in the top-right corner of `owner`.
    static engine::ui::Text* Badge(engine::ui::UIRect* owner, const std::string& name,
                                   glm::vec2 offset = {-8.f, -8.f});
    // An emoji on a soft glow, in a square node of `size`; returns the emoji.
    static engine::ui::Text* GlowIcon(engine::ui::UIRect* parent, const std::string& name,
                                      glm::vec2 anchor, glm::vec2 pos, float size,
                                      const std::string& emoji, glm::vec4 glow);
    // Makes `view` a clipped list that scrolls by drag: a scroll view on it
    // and a "Content" child across its top that grows downwards. Returns the
    // content, where the rows go.
    static engine::ui::UIRect* ScrollList(engine::ui::UIRect* view,
                                          engine::ui::ScrollView** scroll);
    // A capsule bar whose fill a non-interactive slider (0..1) moves.
    static engine::ui::Slider* Bar(engine::ui::UIRect* node, glm::vec4 fillColor, float inset);

    // Makes a template's root a full-screen page of class T on `layer`. What
    // is painted on the root covers the screen; its children lay out inside
    // the screen's safe area.
    template <typename T>
    static T* PageRoot(engine::GameObject& root, int layer) {
        engine::ui::UIRect::Of(root)->Stretch();
        engine::ui::UIRect::Of(root)->SetSafeAreaPadding(true);
        T* page = root.AddComponent<T>();
        page->Layout = layer;
        return page;
    }
};
