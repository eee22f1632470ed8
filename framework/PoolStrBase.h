#pragma once

#include "framework/PoolBase.h"

namespace arcade {

// Attached to plain template objects pooled at run time; adds nothing and its
// creation step does nothing.
class PoolStrBase : public PoolBase {
protected:
    void CreationStep() override {}
};

}  // namespace arcade
