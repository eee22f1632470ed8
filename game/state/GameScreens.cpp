#include "game/state/GameScreens.h"

#include <utility>

#include "framework/DoTweenTimerTool.h"

namespace {

GameScreens* installed = nullptr;

}  // namespace

GameScreens& GameScreens::Get() {
    static GameScreens none;
    return installed ? *installed : none;
}

void GameScreens::Install(GameScreens* screens) {
    installed = screens;
}

void GameScreens::Fly(const std::string& chip, const glm::vec3& origin,
                      std::function<void()> landed) {
    (void)chip;
    (void)origin;
    if (landed)
        arcade::DoTweenTimerTool::DoTweenTimer(kFlightSeconds, std::move(landed), 0);
}
