#include "game/board/SlotMachineTarget.h"

namespace arcade {

void SlotMachineTarget::Init(int x, int y, const glm::vec2&) {
    X = x;
    Y = y;
}

void SlotMachineTarget::SetImg(SymbolSprite sprite) {
    _img = sprite;
    _isRefreshImg = true;
}

void SlotMachineTarget::RefreshImg(SymbolSprite sprite) {
    if (!_isRefreshImg)
        _img = sprite;
}

}  // namespace arcade
