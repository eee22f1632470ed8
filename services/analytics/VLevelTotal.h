#pragma once

#include "services/analytics/VCountEventBase.h"

// The level milestone counter ("v_count_level_"), told the level being left on
// every level-up. No thresholds until the count-event configuration has been
// applied in this run.
class VLevelTotal : public VCountEventBase {
public:
    static VLevelTotal& Instance();
    // Forgets the thresholds; the next Instance() starts afresh (tests).
    static void ResetInstance();

    VLevelTotal() : VCountEventBase("", "v_count_level_") {}
};
