#pragma once

#include "game/board/BoardProp.h"

// The hammer prop's visual; it returns itself to its pool 0.6 s after it is
// handed out. The blow itself is the spawner's Hammer.
class HammerVisual : public BoardProp {
public:
    void Initialize() override;
    void EnqueueSelf() override;
};
