#include "screens/hud/HudPop.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "screens/hud/HudPanel.h"

using engine::ui::Rect;

namespace {

Rect Union(const Rect& a, const Rect& b) {
    return Rect::FromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

Rect Shifted(const Rect& r, glm::vec2 by) {
    return {r.x + by.x, r.y + by.y, r.width, r.height};
}

}  // namespace

std::vector<HudPop*>& HudPop::Live() {
    static std::vector<HudPop*> live;
    return live;
}

void HudPop::FadeOut(float delay, float seconds) {
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // A group carries one fade at a time, so the immediate fade from Retire replaces the one
    // OnEnable scheduled.
    engine::Tweens().KillByTarget(group);
    engine::Ref<engine::ui::CanvasGroup> ref(group);
    engine::Tweens()
        .To([ref] { return ref ? ref->alpha() : 0.f; },
            [ref](float a) {
                if (ref)
                    ref->SetAlpha(a);
            },
            0.f, seconds)
        .SetDelay(delay)
        .SetTarget(group)
        .SetLink(group->LifeToken());
}

void HudPop::OnEnable() {
    engine::Transform* t = transform();
    // A punch cut short by an earlier disable could leave an odd scale, so it is killed and the
    // scale reset before the new one starts.
    engine::TransformTweens::Kill(t);
    t->SetLocalScale(glm::vec3(1.f));
    engine::TransformTweens::PunchScale(t, glm::vec3(punch), 0.5f, 8, 0.8f);
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // One placed later stays unseen until then, so it never flickers where
    // it was put.
    group->SetAlpha(keepClear ? 0.f : 1.f);
    // The fade ends with the lifetime: 1.5 s waits 1.1 s, then fades for 0.4 s. A lifetime of 0.4
    // s or less starts fading at once.
    FadeOut(lifetime > 0.4f ? lifetime - 0.4f : 0.f, 0.4f);
    CancelInvoke("Hide");
    if (hideAtEnd)
        Invoke("Hide", lifetime, [this] { gameObject()->SetActive(false); });
    placed_ = false;
    retired_ = false;
    if (keepClear && std::find(Live().begin(), Live().end(), this) == Live().end())
        Live().push_back(this);
}

void HudPop::OnDisable() {
    CancelInvoke("Hide");
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void HudPop::LateUpdate() {
    // Whoever shows it sets its position after activating it.
    if (keepClear && !placed_) {
        Place();
        placed_ = true;
        // A pop retired by another before its own placement must not jump back to full alpha.
        if (!retired_)
            if (auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>())
                group->SetAlpha(1.f);
    }
}

// Pops showing the same word count as one kind; without a word the object's name decides.
std::string HudPop::Kind() const {
    if (const engine::Transform* word = transform()->Find("Word"))
        if (const auto* text = word->gameObject()->GetComponent<engine::ui::Text>())
            return text->text();
    return gameObject()->name();
}

Rect HudPop::Footprint() const {
    const auto* own = gameObject()->GetComponent<engine::ui::UIRect>();
    if (!own)
        return {};
    bool any = false;
    Rect bounds;
    for (const char* part : {"Icon", "Word"}) {
        const engine::Transform* t = transform()->Find(part);
        const auto* r = t ? t->gameObject()->GetComponent<engine::ui::UIRect>() : nullptr;
        if (!r || !t->gameObject()->activeInHierarchy())
            continue;
        Rect area = r->CanvasRect();
        const auto* text = t->gameObject()->GetComponent<engine::ui::Text>();
        if (part[0] == 'W' && text) {
            // The word is centred in a rect far wider than its letters.
            const float w =
                std::min(area.width, text->PreferredSize().x + 2.f * text->outlineWidth());
            area = {area.center().x - w * 0.5f, area.y, w, area.height};
        } else if (part[0] == 'I') {
            // The emoji fills about 0.6 of its square; its glow may overlap.
            const glm::vec2 c = area.center();
            const glm::vec2 half = area.size() * 0.3f;
            area = Rect::FromMinMax(c - half, c + half);
        }
        bounds = any ? Union(bounds, area) : area;
        any = true;
    }
    if (!any)
        bounds = own->CanvasRect();
    // Taken at its fullest swell, about the pivot the punch scales it by.
    const glm::vec2 pivot = own->CanvasRect().center();
    // Dividing by the current scale cancels the swell of the moment, so the result does not depend
    // on when in the punch it is measured: punch 0.2 at scale 1.1 gives 1.2 / 1.1 = 1.09. The
    // lower bound avoids a division by zero.
    const float k = (1.f + punch) / std::max(transform()->localScale().x, 1e-3f);
    return Rect::FromMinMax(pivot + (bounds.min() - pivot) * k, pivot + (bounds.max() - pivot) * k);
}

// Only starts a fade; the pop stays in the Live list until it is disabled, so Place can call this
// while looping over that list.
void HudPop::Retire() {
    retired_ = true;
    FadeOut(0.f, kRetireSeconds);
}

void HudPop::Place() {
    const auto* own = gameObject()->GetComponent<engine::ui::UIRect>();
    const engine::ui::Canvas* canvas = own ? own->canvas() : nullptr;
    if (!canvas)
        return;
    const glm::vec2 size = canvas->size();
    const Rect start = Footprint();
    glm::vec2 move(0.f);
    if (const HudPanel* hud = HudPanel::Instance.Get())
        move.y = std::max(0.f, hud->EffectFloor() + kGap - start.yMin());
    // The punch overshoots its nominal swell a little.
    const float side = 2.f * kGap;
    if (start.xMin() < side)
        move.x = side - start.xMin();
    else if (start.xMax() > size.x - side)
        move.x = size.x - side - start.xMax();

    const std::string kind = Kind();
    for (HudPop* other : Live()) {
        if (other == this || !other->Showing() || other->Kind() != kind)
            continue;
        const Rect o = other->Footprint();
        if (std::fabs(o.center().x - (start.center().x + move.x)) < start.width)
            other->Retire();
    }
    // Stacked above whatever it would cover, up to the height of the side
    // buttons; past that a pop may overlap an older one.
    const float ceiling = size.y * 0.7f;
    for (int pass = 0; pass < 8; ++pass) {
        const Rect at = Shifted(start, move);
        float lift = 0.f;
        for (const HudPop* other : Live()) {
            if (other == this || !other->Showing())
                continue;
            const Rect o = other->Footprint();
            if (o.Overlaps(at))
                lift = std::max(lift, o.yMax() + kGap - at.yMin());
        }
        if (lift <= 0.f || at.yMax() + lift > ceiling)
            break;
        move.y += lift;
    }
    if (move == glm::vec2(0.f))
        return;
    glm::vec3 p = transform()->localPosition();
    transform()->SetLocalPosition(p + glm::vec3(move, 0.f));
}
