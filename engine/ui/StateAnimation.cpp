/*
 * Plays named sets of property tweens on one object and puts the object back when the component is
 * disabled. Play records the resting values, applies the starting values, then builds one sequence
 * from the state's tracks and keeps its handle in running_. Each tween reads and writes the object
 * through Read and Apply. Stop drops the sequence silently, while natural completion and Finish
 * lead to onEnd. Disabling stops the sequence before the resting values are written back.
 */
#include "engine/ui/StateAnimation.h"

#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

glm::vec3 Xyz(glm::vec4 v) {
    return {v.x, v.y, v.z};
}

// Sets a property at once; a missing graphic or group is left alone.
void Apply(GameObject& go, StateAnimation::Property property, glm::vec4 v) {
    Transform* t = go.transform();
    switch (property) {
        case StateAnimation::Property::Position:
            t->SetLocalPosition(Xyz(v));
            break;
        case StateAnimation::Property::Rotation:
            t->SetLocalEulerAngles(Xyz(v));
            break;
        case StateAnimation::Property::Scale:
            t->SetLocalScale(Xyz(v));
            break;
        case StateAnimation::Property::Color:
            if (Graphic* g = go.GetComponent<Graphic>())
                g->SetColor(v);
            break;
        case StateAnimation::Property::Alpha:
            // The group comes before the graphic here and in Read, so the alpha saved is the one
            // later restored.
            if (CanvasGroup* c = go.GetComponent<CanvasGroup>())
                c->SetAlpha(v.x);
            else if (Graphic* g = go.GetComponent<Graphic>())
                g->SetAlpha(v.x);
            break;
    }
}

glm::vec4 Read(const GameObject& go, StateAnimation::Property property) {
    const Transform* t = go.transform();
    switch (property) {
        case StateAnimation::Property::Position:
            return glm::vec4(t->localPosition(), 0.f);
        case StateAnimation::Property::Rotation:
            return glm::vec4(t->localEulerAngles(), 0.f);
        case StateAnimation::Property::Scale:
            return glm::vec4(t->localScale(), 0.f);
        case StateAnimation::Property::Color:
            if (const Graphic* g = go.GetComponent<Graphic>())
                return g->color();
            // Without a graphic, white is only a placeholder, as Apply would change nothing
            // either.
            return glm::vec4(1.f);
        case StateAnimation::Property::Alpha:
            if (const CanvasGroup* c = go.GetComponent<CanvasGroup>())
                return glm::vec4(c->alpha());
            if (const Graphic* g = go.GetComponent<Graphic>())
                return glm::vec4(g->alpha());
            return glm::vec4(1.f);
    }
    return glm::vec4(0.f);
}

}  // namespace

void StateAnimation::AddState(const std::string& name, State state) {
    states_[name] = std::move(state);
}

bool StateAnimation::HasState(const std::string& name) const {
    return states_.count(name) != 0;
}

Tween StateAnimation::MakeTween(const Track& track, bool realTime) {
    // The callbacks hold a Ref and test it on each use, so they do nothing once the object is
    // gone.
    Ref<GameObject> go(gameObject());
    const Property property = track.property;
    // A rotation is tweened as Euler angles kept here, so a full turn (0 to
    // 360) or a swing through 0 is not folded by the quaternion.
    std::shared_ptr<glm::vec4> euler = euler_;
    auto get = [go, property, euler] {
        if (property == Property::Rotation)
            return *euler;
        return go ? Read(*go.Get(), property) : glm::vec4(0.f);
    };
    auto set = [go, property, euler](glm::vec4 v) {
        *euler = v;
        if (GameObject* g = go.Get())
            Apply(*g, property, v);
    };
    return Tweens().To(get, set, track.to, track.duration).SetEase(track.ease).SetUpdate(realTime);
}

bool StateAnimation::Play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        Log::Warning("animation state \"" + name + "\" is not defined on " + gameObject()->name());
        return false;
    }
    // The name and the enabled state are both checked before Stop, so a refused call leaves the
    // running state alone.
    if (!enabled())
        return false;
    Stop();
    current_ = name;
    const State& state = it->second;
    for (const Track& track : state.tracks)
        if (!rest_.count(track.property))
            rest_[track.property] = Read(*gameObject(), track.property);
    // Each play gets a new holder, so tweens from an earlier play keep their own.
    euler_ = std::make_shared<glm::vec4>(Read(*gameObject(), Property::Rotation));
    // Starting values are set in a pass of their own, after the resting values are saved, so a
    // delayed track already shows its start while it waits.
    for (const Track& track : state.tracks)
        if (track.from) {
            Apply(*gameObject(), track.property, *track.from);
            if (track.property == Property::Rotation)
                *euler_ = *track.from;
        }
    Tween seq = Tweens().Sequence();
    for (const Track& track : state.tracks)
        seq.Insert(track.delay, MakeTween(track, state.realTime));
    // The completion callback keeps a Ref and its own copy of the name, so it depends on neither
    // the component nor the caller's string staying alive.
    Ref<StateAnimation> self(this);
    running_ = seq.SetLoops(state.loops, state.loopType)
                   .SetUpdate(state.realTime)
                   .SetTarget(this)
                   .SetLink(LifeToken())
                   .OnComplete([self, name] {
                       if (StateAnimation* a = self.Get()) {
                           // The handle is cleared before onEnd is called, because the callback
                           // may play another state and that new handle must survive.
                           a->running_ = {};
                           if (a->onEnd)
                               a->onEnd(name);
                       }
                   });
    return true;
}

void StateAnimation::Stop() {
    running_.Kill(false);
    running_ = {};
}

void StateAnimation::Finish() {
    if (!running_.IsActive())
        return;
    // An endless loop has no last frame to jump to.
    if (running_.Duration(true) == std::numeric_limits<float>::infinity()) {
        Stop();
        return;
    }
    running_.Complete(true);
}

bool StateAnimation::IsPlaying() const {
    return running_.IsActive() && !running_.IsComplete();
}

void StateAnimation::OnEnable() {
    // The HasState test avoids the warning Play would log for an undefined default. States have to
    // be added before enabling for the default to start.
    if (!defaultState.empty() && HasState(defaultState))
        Play(defaultState);
}

void StateAnimation::OnDisable() {
    // Stopping comes first so that no tween can write over the restored values.
    Stop();
    for (const auto& [property, value] : rest_)
        Apply(*gameObject(), property, value);
    // Clearing makes the next play record the resting values afresh, including changes made while
    // disabled.
    rest_.clear();
}

void StateAnimation::OnDestroy() {
    Stop();
}

}  // namespace engine::ui
