#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

// The no-connection notice. While shown it checks every second, starting at
// once, and hides itself as soon as the internet is reachable again.
class NoNetworkView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> con;

    void OnEnable() override;

    static constexpr float kCheckSeconds = 1.f;

private:
    engine::Routine CheckLoop();
};
