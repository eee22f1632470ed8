#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "services/core/NoNetworkView.h"

// While its object is active: every 10 s, starting at once, shows the
// no-connection notice when the internet is not reachable and hides it when
// it is.
class CheckNetworkCtr : public engine::Component {
public:
    engine::Ref<NoNetworkView> NotNetworkView;

    void OnEnable() override;
    // One check now.
    void Check();

    static constexpr float kCheckSeconds = 10.f;

private:
    engine::Routine CheckLoop();
};
