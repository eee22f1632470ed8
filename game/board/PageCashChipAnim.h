#pragma once

#include "game/board/PageCoinChipAnim.h"

// The reward pages' cash flights. Flies like the coin flights.
class PageCashChipAnim : public PageCoinChipAnim {};
