#pragma once

#include "engine/tween/Tween.h"
#include "game/board/FrontWinZone.h"

class BoardSlotMachine;

// The opening that slides across the tray: a piece that falls in is won as
// at the front edge and queues one spin of the board slot machine.
class SlotOpening : public FrontWinZone {
public:
    // The far end of the slide (local x of the catcher's grandparent) and
    // the seconds of one way.
    static constexpr float kFarX = -15.75f;
    static constexpr float kSlideSeconds = 5.f;

    // Slides the grandparent between its start x and kFarX, forever. A
    // catcher without a grandparent stays where it is.
    void Start() override;
    void TriggerCoin(TrayPiece* coin) override;

private:
    // The machine, created from its template on first use; null (logged) when
    // its pool is not registered.
    static BoardSlotMachine* Machine();

    engine::Tween _slide;
};
