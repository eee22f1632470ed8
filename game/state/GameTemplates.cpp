#include "game/state/GameTemplates.h"

#include <string>

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Vo_Cash2ChipAnim.h"
#include "game/board/Vo_CashChipAnim.h"
#include "game/board/Vo_CashChipAnimUI.h"
#include "game/board/Vo_CoinChipAnim.h"
#include "game/board/Vo_CoinChipAnimUI.h"
#include "game/board/Vo_ScratchCardChipAnim.h"
#include "game/board/Vo_SpinWheelChipAnim.h"
#include "game/state/GameScreens.h"

namespace {

// A many-instance piece, flight or effect whose template is its component.
template <typename T>
void Many(const char* folder) {
    engine::Resources::Register(
        std::string(folder) + "/" + engine::ClassNameOf<T>(),
        [](engine::GameObject& root) { root.AddComponent<T>()->IsSole = false; });
}

}  // namespace

void GameTemplates::RegisterAll() {
    Many<Vo_CoinChipAnim>("Prefabs/Game");
    Many<Vo_CashChipAnim>("Prefabs/Game");
    Many<Vo_Cash2ChipAnim>("Prefabs/Game");
    Many<Vo_ScratchCardChipAnim>("Prefabs/Game");
    Many<Vo_SpinWheelChipAnim>("Prefabs/Game");
    Many<Vo_CoinChipAnimUI>("Prefabs/Game");
    Many<Vo_CashChipAnimUI>("Prefabs/Game");
    // The slot machine first: the cabinet instantiates it.
    BoardTemplates::RegisterSlotMachine();
    BoardTemplates::RegisterCabinet();
    BoardTemplates::RegisterPieces();
    BoardTemplates::RegisterFeatures();
    BoardTemplates::RegisterProps();
    GameScreens::Get().RegisterTemplates();
}
