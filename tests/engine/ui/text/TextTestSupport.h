#pragma once

#include <string>

#include "engine/ui/text/TextEngine.h"

namespace texttest {

// One engine for tests that only read layouts, so fonts load once per run.
inline engine::text::TextEngine& SharedEngine() {
    static engine::text::TextEngine engine;
    return engine;
}

inline std::string FamilyOf(engine::text::TextEngine& engine,
                            const engine::text::LaidOutGlyph& glyph) {
    const auto info = engine.Fonts().Info(glyph.face);
    return info ? info->familyName : std::string();
}

inline engine::text::TextParams Params(float size = 32.0f, std::string language = {}) {
    engine::text::TextParams p;
    p.size = size;
    p.language = std::move(language);
    return p;
}

}  // namespace texttest
