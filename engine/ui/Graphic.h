#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UIDrawCommand.h"

namespace engine::ui {

class Canvas;
class UIRect;

// Base of everything a canvas draws and ray casts hit. Keeps its draw
// commands between frames and makes them again only after a change of its
// own properties, its rect or the alpha of the groups above it.
class Graphic : public Component {
public:
    ~Graphic() override;

    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color);
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha);
    // Whether pointer ray casts can hit it (an invisible graphic still can).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    UIRect* rectTransform() const;
    Canvas* canvas() const;

    // Whether a hit at `local` (the element's local space) counts; the rect
    // test has already passed.
    virtual bool IsRaycastLocationValid(glm::vec2 local) const;

    // The draw commands wait to be made again.
    void SetDirty() { dirty_ = true; }

    void Awake() override;
    void OnDestroy() override;

protected:
    Graphic() = default;

    // Appends this graphic's commands for its current rect; `alpha` is the
    // product of the groups above it. Glyph commands index `glyphs` from 0.
    virtual void BuildCommands(float alpha, std::vector<UIDrawCommand>& commands,
                               std::vector<UIGlyphQuad>& glyphs) = 0;
    // A quad covering `local` (in the element's local space), placed on screen.
    UIDrawCommand MakeQuad(const Rect& local, float alpha) const;

private:
    friend class UIDrawList;
    // Makes the commands again when something changed; true if it did.
    bool EnsureCommands(float alpha);

    glm::vec4 color_{1.f};
    bool raycastTarget_ = true;
    bool dirty_ = true;
    mutable UIRect* rect_ = nullptr;
    float builtAlpha_ = -1.f;
    uint64_t builtLayout_ = 0;
    uint64_t stamp_ = 0;
    uint64_t glyphEpoch_ = 0;  // of the glyph cache its glyph quads came from
    std::vector<UIDrawCommand> commands_;
    std::vector<UIGlyphQuad> glyphs_;
};

}  // namespace engine::ui
