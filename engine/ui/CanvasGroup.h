#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

class UIRect;

// A fading group: its alpha multiplies everything drawn below it, and it can
// stop the elements below it from being hit or from being interactable.
class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; non-finite values are ignored.
    void SetAlpha(float alpha);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // When set, groups above this one have no say over alpha, hits and
    // interactability below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // Whether the groups from `rect` upward let ray casts reach it, and let
    // its controls be used.
    static bool AllowsRaycasts(const UIRect* rect);
    static bool AllowsInteraction(const UIRect* rect);

    void Awake() override;
    void OnDestroy() override;

private:
    float alpha_ = 1.f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
    bool ignoreParentGroups_ = false;
    UIRect* rect_ = nullptr;
};

}  // namespace engine::ui
