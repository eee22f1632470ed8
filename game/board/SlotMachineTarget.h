#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace arcade {

// A symbol picture, by its number in the renderer's symbol set.
using SymbolSprite = int;
inline constexpr SymbolSprite kNoSymbol = -1;

// One symbol cell of a slot machine. It keeps its grid slot for good; only its
// row and position change as the reels turn. The renderer draws Sprite().
class SlotMachineTarget : public engine::Component {
public:
    // Reel (0 to 2) and current row (0 top to 2 bottom).
    int X = 0;
    int Y = 0;

    // Places the cell on reel x, row y. The rest position is kept by the machine.
    virtual void Init(int x, int y, const glm::vec2& pos);
    // Shows `sprite` and fixes it: later RefreshImg calls leave it alone.
    void SetImg(SymbolSprite sprite);
    // Shows `sprite` unless the cell is fixed.
    void RefreshImg(SymbolSprite sprite);
    void SetIsRefreshImg(bool b) { _isRefreshImg = b; }
    bool IsRefreshImg() const { return _isRefreshImg; }

    // The symbol shown, kNoSymbol before any.
    SymbolSprite Sprite() const { return _img; }

protected:
    bool _isRefreshImg = false;
    SymbolSprite _img = kNoSymbol;
};

}  // namespace arcade
