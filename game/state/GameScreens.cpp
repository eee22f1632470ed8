#include "game/state/GameScreens.h"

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
