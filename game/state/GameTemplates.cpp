#include "game/state/GameTemplates.h"

#include <string>

#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardTemplates.h"
#include "game/board/CashChipAnim.h"
#include "game/board/EventCashChipAnim.h"
#include "game/board/PageCashChipAnim.h"
#include "game/board/PageCoinChipAnim.h"
#include "game/board/ScratchTicketChipAnim.h"
#include "game/board/SpinTicketChipAnim.h"
#include "game/board/WonCoinChipAnim.h"
#include "game/state/GameScreens.h"

namespace {

// A many-instance piece, flight or effect whose template is its component.
template <typename T>
void Many(const char* folder) {
    // The path is built from the class name, as in "Prefabs/Game/Vo_CoinChipAnim", so renaming a
    // class changes its path too. IsSole is cleared because several of these may be in play
    // together.
    engine::Resources::Register(
        std::string(folder) + "/" + engine::ClassNameOf<T>(),
        [](engine::GameObject& root) { root.AddComponent<T>()->IsSole = false; });
}

}  // namespace

void GameTemplates::RegisterAll() {
    Many<WonCoinChipAnim>("Prefabs/Game");
    Many<CashChipAnim>("Prefabs/Game");
    Many<EventCashChipAnim>("Prefabs/Game");
    Many<ScratchTicketChipAnim>("Prefabs/Game");
    Many<SpinTicketChipAnim>("Prefabs/Game");
    Many<PageCoinChipAnim>("Prefabs/Game");
    Many<PageCashChipAnim>("Prefabs/Game");
    // The slot machine first: the cabinet instantiates it.
    BoardTemplates::RegisterSlotMachine();
    BoardTemplates::RegisterCabinet();
    BoardTemplates::RegisterPieces();
    BoardTemplates::RegisterFeatures();
    BoardTemplates::RegisterProps();
    GameScreens::Get().RegisterTemplates();
}
