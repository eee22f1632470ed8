#pragma once

// The board's plan in world units (the cabinet stands at the origin). The
// tray runs along z: pieces are dropped at the back (z -10.5 and below) and
// pushed towards the front edge at z -2.5; its centre line is x -14.
struct BoardLayout {
    static constexpr float kCentreX = -14.f;
    // Default tray half width (x in [-17.6, -10.4]); the board takes it and
    // the side rails below from BoardShape, which reads the settings.
    static constexpr float kHalfWidth = 3.6f;
    static constexpr float kFloorTopY = -0.28f;
    static constexpr float kBackZ = -16.f;
    // The cabinet (floor, scraper, glass) reaches behind the pusher's stroke.
    static constexpr float kCabinetBackZ = -19.f;
    static constexpr float kFrontZ = -2.5f;
    static constexpr float kDropMaxZ = -10.5f;
    static constexpr float kDropY = 1.3f;
    // The glass roof stands above the highest drop, the big coin's at y 6.8,
    // so every piece falls onto the tray.
    static constexpr float kRoofY = 8.f;

    // Coins: 0.9 wide, 0.16 thick (the layouts' pitch).
    static constexpr float kCoinRadius = 0.44f;
    static constexpr float kCoinThickness = 0.16f;

    // Pusher plate: a box whose front face rests at z -9.3 and strokes 3.4
    // back. It is long enough that even at the far end of a board-wide push
    // (face at -3.3) its back stays under the scraper (face z -12.5), so no
    // piece can drop behind it.
    static constexpr float kPusherWidth = 7.0f;
    static constexpr float kPusherHeight = 0.9f;
    static constexpr float kPusherDepth = 10.0f;
    static constexpr float kPusherRestZ = -14.3f;  // body centre

    // The spawner sits on the centre line; layout positions are local to it.
    static constexpr float kSpawnerX = kCentreX;
    static constexpr float kSpawnerZ = 0.f;

    // Fixed rails along the sides from the back to 5.45 behind the front
    // edge (1.35 in front of the pusher's resting face), about five coins
    // high; the gutters are open only in front of them. Where they end sets
    // what the board gives back: ending at -7 (4.5 behind the edge) the front
    // paid 1.5 coins per coin dropped, at -8.2 it paid 0.7 and the sides took
    // more than the front; the lab's sweep chose this end (README).
    static constexpr float kSideRailFrontZ = -7.95f;
    static constexpr float kSideRailTopY = 0.6f;

    // Taps are cast against this area only (layer "TouchClickArea").
    // A drop here lands clear of the scraper's face at z -12.5.
    static constexpr float kTapMinZ = -12.0f;
};
