#pragma once

#include "game/board/Vo_CoinChipAnimUI.h"

// The reward pages' cash flights. Flies like the coin flights.
class Vo_CashChipAnimUI : public Vo_CoinChipAnimUI {};
