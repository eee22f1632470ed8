#pragma once

#include "framework/PoolBase.h"

// Base of the prop objects on the board (bomb, hammer); many-instance pools.
class Vo_Prop : public Zorl::PoolBase {
public:
    Vo_Prop() { IsSole = false; }
};
