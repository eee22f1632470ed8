/*
 * Registers one step for each of four frame phases; a step looks up the main world or the tween
 * manager when it runs, and tweens receive both scaled and unscaled time.
 */
#include "engine/scene/SceneLoop.h"

#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void InstallScenePhases(MainLoop& loop) {
    loop.AddStep(FramePhase::Update, [] { World::Main().RunUpdate(); });
    loop.AddStep(FramePhase::Timers,
                 [] { Tweens().Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    loop.AddStep(FramePhase::LateUpdate, [] { World::Main().RunLateUpdate(); });
    loop.AddStep(FramePhase::EndOfFrame, [] { World::Main().EndOfFrame(); });
}

}  // namespace engine
