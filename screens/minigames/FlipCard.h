#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}

// One card of the flip-card game, turned over in depth: a turn about its
// vertical axis drawn as a 2D perspective turn (the width follows the cosine,
// the near edge swells a little and the card darkens edge-on), with the face
// taking the back's place at the half turn. Its named states are "back"
// (face down), "rotate" (face up) and "eat1" ... "eat6" (a picked card
// pulses and glows; the number is its place on the row).
class FlipCard : public engine::Component {
public:
    engine::Ref<engine::GameObject> Front, Back;
    // Tinted with the card colour; shaded edge-on.
    engine::Ref<engine::ui::Image> BackBody, FrontBody;
    engine::Ref<engine::ui::Image> Glow;
    engine::Ref<engine::ui::Text> NumText;

    static constexpr float kTurnSeconds = 0.45f;

    // Unknown names do nothing and return false.
    bool Play(const std::string& state);
    // Face-up angle in degrees: 0 shows the back, 180 the face.
    float Angle() const { return angle_; }
    bool FaceUp() const { return angle_ > 90.f; }
    // Sets the turn at once, with no animation.
    void SetAngle(float degrees);
    void SetColor(glm::vec4 color);
    // A card shown but not picked is drawn darker, so the picks stand out.
    void SetDim(bool dim);

    void OnDestroy() override;

private:
    void TurnTo(float degrees);
    void Apply();

    float angle_ = 0.f;
    glm::vec4 color_{1.f};
    bool dim_ = false;
    engine::Tween turn_;
    engine::Tween pulse_;
};
