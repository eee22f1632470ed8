#pragma once

#include "game/board/Vo_Prop.h"

// The hammer prop's visual; it returns itself to its pool 0.6 s after it is
// handed out. The blow itself is the spawner's Hammer.
class Vo_Hammer : public Vo_Prop {
public:
    void Initialize() override;
    void EnqueueSelf() override;
};
