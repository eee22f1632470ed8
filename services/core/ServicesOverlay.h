#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

// The services layer's overlays: a loading overlay with a turning spinner and
// a message, and short toasts that rise and fade. Its object carries the
// children "LoadUI" (with the spinner "LoadImg" inside) and "ToastUI" (the
// hidden toast every shown toast is copied from). One per run; it survives
// scene changes. Main thread only.
class ServicesOverlay : public engine::Component {
public:
    static inline engine::Ref<ServicesOverlay> Instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows the loading overlay with `msg` and runs the spinner, which resumes
    // from the angle it had.
    void OpenLoadUI(const std::string& msg);
    void CloseLoadUI();
    // A toast with the localised text of the language key `tips`.
    void OpenToast(const std::string& tips);
    // A toast with `tips` as it stands: fades in over 1 s, rises from
    // _startPos to _endPos over 2 s and is gone 2 s after it was opened.
    // Returns the toast's object (null when there is no toast template).
    engine::GameObject* CreateToastUI(const std::string& tips);

    float LoadImgZ() const { return _loadImgZ; }
    bool IsLoading() const { return _loadingAnim; }
    engine::GameObject* loadUI() const { return _loadUI.Get(); }

    static constexpr float kSpinDegreesPerSecond = 100.f;

private:
    void FindParts();

    engine::Ref<engine::GameObject> _loadUI;
    engine::Ref<engine::Transform> _loadImgTf;
    engine::Ref<engine::GameObject> _toastUI;
    engine::Ref<engine::ui::Text> _toastTxt;
    bool _loadingAnim = false;
    float _loadImgZ = 0.f;
    glm::vec3 _startPos{0.f, -50.f, 0.f};
    glm::vec3 _endPos{0.f, 50.f, 0.f};
};
