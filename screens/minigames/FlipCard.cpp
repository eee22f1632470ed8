#include "screens/minigames/FlipCard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

bool FlipCard::Play(const std::string& state) {
    if (state == "back") {
        TurnTo(0.f);
        return true;
    }
    if (state == "rotate") {
        TurnTo(180.f);
        return true;
    }
    if (state.rfind("eat", 0) == 0 && state.size() > 3) {
        pulse_.Kill();
        engine::Ref<FlipCard> self(this);
        // The place on the row staggers the pulses so they read left to right.
        const int place = std::atoi(state.c_str() + 3);
        pulse_ = engine::Tweens()
                     .Virtual(0.f, 1.f, 0.5f,
                              [self](float t) {
                                  FlipCard* card = self.Get();
                                  if (!card)
                                      return;
                                  const float s = std::sin(t * kPi);
                                  card->transform()->SetLocalScale(
                                      glm::vec3(1.f + 0.14f * s, 1.f + 0.14f * s, 1.f));
                                  if (card->Glow)
                                      card->Glow->SetColor({1.f, 0.85f, 0.3f, 0.9f * s});
                                  card->Apply();
                              })
                     .SetDelay(0.06f * static_cast<float>(place - 1))
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(true);
        return true;
    }
    return false;
}

void FlipCard::TurnTo(float degrees) {
    turn_.Kill();
    if (std::abs(angle_ - degrees) < 0.01f) {
        SetAngle(degrees);
        return;
    }
    engine::Ref<FlipCard> self(this);
    turn_ = engine::Tweens()
                .Virtual(angle_, degrees, kTurnSeconds,
                         [self](float a) {
                             if (FlipCard* card = self.Get())
                                 card->SetAngle(a);
                         })
                .SetEase(engine::Ease::InOutQuad)
                .SetUpdate(true);
}

void FlipCard::SetAngle(float degrees) {
    angle_ = degrees;
    Apply();
}

void FlipCard::SetColor(glm::vec4 color) {
    color_ = color;
    Apply();
}

void FlipCard::SetDim(bool dim) {
    dim_ = dim;
    Apply();
}

void FlipCard::Apply() {
    const float rad = angle_ * kPi / 180.f;
    const float width = std::max(std::abs(std::cos(rad)), 0.02f);
    // The edge coming towards the viewer swells: a cheap perspective.
    const float depth = 1.f + 0.10f * std::sin(rad);
    for (engine::GameObject* side : {Front.Get(), Back.Get()})
        if (side)
            side->transform()->SetLocalScale(glm::vec3(width, depth, 1.f));
    if (Front)
        Front->SetActive(FaceUp());
    if (Back)
        Back->SetActive(!FaceUp());
    // Edge-on the card turns away from the light.
    const float light = (0.55f + 0.45f * width) * (dim_ ? 0.55f : 1.f);
    if (BackBody)
        BackBody->SetColor({color_.r * light, color_.g * light, color_.b * light, color_.a});
    if (FrontBody)
        FrontBody->SetColor({light, light * 0.97f, light * 0.9f, 1.f});
    if (NumText)
        NumText->SetColor({1.f, 0.824f, 0.247f, dim_ ? 0.5f : 1.f});
}

void FlipCard::OnDestroy() {
    turn_.Kill();
    pulse_.Kill();
}
