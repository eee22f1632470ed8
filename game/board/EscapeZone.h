#pragma once

#include <map>
#include <string>

#include "engine/scene/Component.h"

// The cabinet's last line: a piece that reaches the bottom without passing a
// catcher or a death zone escaped the board. It is counted (the count must
// stay 0) and returned to its pool so that nothing piles up out of play.
class EscapeZone : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject& other) override;
    static int Escaped() { return escaped_; }
    static void ResetCount() { escaped_ = 0; }

private:
    static inline int escaped_ = 0;
};
