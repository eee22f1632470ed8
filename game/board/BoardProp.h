#pragma once

#include "framework/PoolBase.h"

// Base of the prop objects on the board (bomb, hammer); many-instance pools.
class BoardProp : public arcade::PoolBase {
public:
    BoardProp() { IsSole = false; }
};
