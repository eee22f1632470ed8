/*
 * Keeps the process's text engine in a function-local static that Get fills lazily and Set
 * overwrites, beside a counter that moves with each Set.
 */
#include "engine/ui/UITextEngine.h"

namespace engine::ui {
namespace {

std::unique_ptr<text::TextEngine>& Slot() {
    static std::unique_ptr<text::TextEngine> engine;
    return engine;
}
uint64_t generation = 1;

}  // namespace

text::TextEngine& UITextEngine::Get() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<text::TextEngine>();
    return *slot;
}

// Destroys the engine held so far, so references from an earlier Get dangle.
void UITextEngine::Set(std::unique_ptr<text::TextEngine> engine) {
    Slot() = std::move(engine);
    ++generation;
}

uint64_t UITextEngine::Generation() {
    return generation;
}

}  // namespace engine::ui
