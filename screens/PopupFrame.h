#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"

namespace engine {
class GameObject;
}

// The one pop-up look of the reward and notice pages: the board dimmed
// behind, a card with a title ribbon, a large reward icon and amount, one
// primary button and, where a video is offered, a second button with a play
// mark; the card pops in with a short scale each time the page shows.
//
// Controls carry fixed object names so that a player's script and the
// autoplay can find them on any page: kCollect for the primary button,
// kVideo for the video button, kClose for the close control.
class PopupFrame {
public:
    static constexpr const char* kCollect = "BtnCollect";
    static constexpr const char* kVideo = "BtnVideo";
    static constexpr const char* kClose = "BtnClose";

    static constexpr glm::vec2 kButtonSize{480.f, 140.f};
    static constexpr float kRibbonHeight = 130.f;

    struct Parts {
        // The card's body, where content goes (origin at its centre).
        engine::ui::UIRect* card = nullptr;
        engine::ui::Text* title = nullptr;
    };

    // Dims the page's whole rect (it then takes every press, so nothing
    // reaches the board) and builds a card of `size` at `pos` from the
    // centre with `title` on its ribbon. `root` must have a UIRect.
    static Parts Build(engine::GameObject& root, const std::string& title, glm::vec2 size,
                       glm::vec2 pos = {0.f, 40.f});

    // A green button with a bold label. `name` is its object name.
    static engine::ui::Button* PrimaryButton(engine::ui::UIRect* parent, const std::string& label,
                                             glm::vec2 anchor, glm::vec2 pos,
                                             glm::vec2 size = kButtonSize,
                                             const std::string& name = kCollect);
    // A gold button with a bold label, for a second action that is no video.
    static engine::ui::Button* GoldButton(engine::ui::UIRect* parent, const std::string& label,
                                          glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                          const std::string& name);
    // A gold button with a play mark before its label.
    static engine::ui::Button* VideoButton(engine::ui::UIRect* parent, const std::string& label,
                                           glm::vec2 anchor, glm::vec2 pos,
                                           glm::vec2 size = kButtonSize,
                                           const std::string& name = kVideo);
    // A switch row: a tick box and a label after a play mark, for a reward
    // that a video doubles when the switch is on (it starts off).
    static engine::ui::Toggle* VideoToggle(engine::ui::UIRect* parent, const std::string& label,
                                           glm::vec2 anchor, glm::vec2 pos,
                                           const std::string& name = "Video");
    // A round "X" in the card's top-right corner.
    static engine::ui::Button* CloseButton(engine::ui::UIRect* card);

    // An emoji on a soft glow of `glow` colour; returns the emoji's text.
    static engine::ui::Text* RewardIcon(engine::ui::UIRect* parent, const std::string& name,
                                        glm::vec2 anchor, glm::vec2 pos, float size,
                                        const std::string& emoji, glm::vec4 glow);
    // Big round digits for a reward amount, centred.
    static engine::ui::Text* Amount(engine::ui::UIRect* parent, const std::string& name,
                                    glm::vec2 pos, const std::string& initial,
                                    glm::vec4 color = {1.f, 0.824f, 0.247f, 1.f},
                                    float size = 96.f);
    // One line of an explanation: an emoji in a round well on the left and a
    // wrapped text beside it, in a row of `size` centred at `pos`.
    static engine::ui::Text* InfoRow(engine::ui::UIRect* parent, const std::string& name,
                                     glm::vec2 pos, glm::vec2 size, const std::string& emoji,
                                     const std::string& text);
    // A square pressable tile: a big emoji over a bold caption. `name` is its
    // object name.
    static engine::ui::Button* Tile(engine::ui::UIRect* parent, const std::string& name,
                                    glm::vec2 pos, glm::vec2 size, const std::string& emoji,
                                    const std::string& caption);
    // A capsule price tag (a banknote and the amount) centred at `pos`;
    // returns the amount's text.
    static engine::ui::Text* CashTag(engine::ui::UIRect* parent, const std::string& name,
                                     glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                     const std::string& amount);
    // The player's balance in a sunken capsule centred at `pos`: `icon` on the
    // left and the number clear of it. Returns the number's text (named
    // `textName`), which starts at "0.00".
    static engine::ui::Text* Balance(engine::ui::UIRect* parent, glm::vec2 pos,
                                     const std::string& icon, const std::string& textName,
                                     glm::vec4 color);
    // A short body text, centred and wrapped.
    static engine::ui::Text* Body(engine::ui::UIRect* parent, const std::string& name,
                                  glm::vec2 pos, glm::vec2 size, const std::string& text);
};
