#pragma once

namespace engine {
class GameObject;
}

// The look of the small effects on the board: each call adds particle
// emitters (on purely visual child objects) to an object a template has just
// built. The emitters only hold settings until a renderer draws them, so
// headless runs are unaffected.
class EffectVisuals {
public:
    // A piece caught at the front edge: a golden flash and a burst of
    // sparkle stars that rise a little and fall away.
    static void Reward(engine::GameObject& root);
    // A new quest item: a shock-wave ring on the tray, a flash and a fountain
    // of coloured confetti sparks.
    static void ItemAppear(engine::GameObject& root);
    // A gentle glitter that follows a quest item for as long as it lives.
    static void ItemGlitter(engine::GameObject& root);
    // The bomb's blast, burst each time `force` (the blast volume, shown only
    // while the bomb explodes) is shown: a fireball flash, sparks and smoke
    // that are gone within the blast's half second.
    static void BombBlast(engine::GameObject& force);
};
