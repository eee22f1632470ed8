#pragma once

#include <memory>

#include "engine/ui/text/TextEngine.h"

namespace engine::ui {

// The text engine every Text component lays out with: one per process, made
// with the default fonts on first use. Main thread only.
class UITextEngine {
public:
    static text::TextEngine& Get();
    // Replaces the engine (null: back to a default one on next use). Texts
    // lay themselves out again on their next draw.
    static void Set(std::unique_ptr<text::TextEngine> engine);
    // Bumped by Set, so texts can tell their cached layouts are stale.
    static uint64_t Generation();
};

}  // namespace engine::ui
