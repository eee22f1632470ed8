#include "engine/core/MainLoop.h"

namespace engine {

// The browser calls each frame at its display's rate; a sleep there would
// only spin and hold the page up.
void MainLoop::Pace(double) {}

}  // namespace engine
