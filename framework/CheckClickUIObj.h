#pragma once

namespace Zorl {

// The test the board asks before it acts on a press.
class CheckClickUIObj {
public:
    // True when the press at the current pointer position lands on an
    // element of a canvas marked with UIObjectMask, so the board must ignore
    // it.
    static bool CheckGuiRaycastObjects();
};

}  // namespace Zorl
