#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/SlotTable.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenState.h"

namespace engine {

// Owns and drives tweens. Everything runs on the caller's thread: Update advances
// game-clock tweens by gameDt and real-clock tweens by realDt (both times the
// manager's time scale) and runs their callbacks. Callbacks may create, kill,
// pause or restart any tween, their own included. A tween created at any time
// starts advancing on the next Update, so nothing a creating call sets up runs
// synchronously. Filtered operations (by target or id) act on top-level tweens
// only, never on tweens nested in a sequence.
class TweenManager {
public:
    using FloatGetter = std::function<float()>;
    using FloatSetter = std::function<void(float)>;
    using Vec2Getter = std::function<glm::vec2()>;
    using Vec2Setter = std::function<void(glm::vec2)>;
    using Vec3Getter = std::function<glm::vec3()>;
    using Vec3Setter = std::function<void(glm::vec3)>;
    using Vec4Getter = std::function<glm::vec4()>;
    using Vec4Setter = std::function<void(glm::vec4)>;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Negative or non-finite deltas count as zero. A call from inside a callback
    // of this manager is ignored (and logged).
    void Update(float gameDt, float realDt);

    // Tweens the value read through `getter` when the tween starts (after its
    // delay) to `end` over `duration` seconds, writing through `setter`. Euler
    // angles are plain vec3 values, so turns beyond 360 degrees are expressed
    // directly (for example 1080 + 30 degrees).
    Tween To(FloatGetter getter, FloatSetter setter, float end, float duration);
    Tween To(Vec2Getter getter, Vec2Setter setter, glm::vec2 end, float duration);
    Tween To(Vec3Getter getter, Vec3Setter setter, glm::vec3 end, float duration);
    Tween To(Vec4Getter getter, Vec4Setter setter, glm::vec4 end, float duration);
    // To(...).From(): sets `from` now and tweens back to the current value.
    Tween From(FloatGetter getter, FloatSetter setter, float from, float duration);
    Tween From(Vec2Getter getter, Vec2Setter setter, glm::vec2 from, float duration);
    Tween From(Vec3Getter getter, Vec3Setter setter, glm::vec3 from, float duration);
    Tween From(Vec4Getter getter, Vec4Setter setter, glm::vec4 from, float duration);
    // A float from `from` to `to` handed to `onValue`, with no getter.
    Tween Virtual(float from, float to, float duration, FloatSetter onValue);
    // Calls `callback` once after `delay` seconds of the game (or real) clock, on
    // an Update, never inside this call, even for a delay of zero or less.
    Tween DelayedCall(float delay, std::function<void()> callback, bool realTime = false);

    // Swings the vec3 around the value it starts from, first towards start +
    // punch, with decaying amplitude, ending exactly on the start value.
    Tween Punch(Vec3Getter getter, Vec3Setter setter, glm::vec3 punch, float duration,
                int vibrato = 10, float elasticity = 1.f);
    // Random offsets of up to `strength` around the start value, about `vibrato`
    // per second, each turning by up to `randomness` degrees from the opposite of
    // the previous one; fading to zero with fadeOut; snapping rounds the offsets
    // to whole units. Ends exactly on the start value. The offsets are drawn from
    // engine::Random when this is called, so a seed replays the same shake.
    Tween Shake(Vec3Getter getter, Vec3Setter setter, float duration, float strength,
                int vibrato = 10, float randomness = 90.f, bool snapping = false,
                bool fadeOut = true);
    // Per-axis strength: each offset stays within strength on each axis.
    Tween Shake(Vec3Getter getter, Vec3Setter setter, float duration, glm::vec3 strength,
                int vibrato = 10, float randomness = 90.f, bool snapping = false,
                bool fadeOut = true);

    // An empty sequence; fill it with Append, Join, Insert and the callbacks
    // before the next Update.
    Tween Sequence();

    // Return how many tweens they acted on.
    int KillByTarget(const void* target, bool complete = false);
    int PauseByTarget(const void* target);
    int PlayByTarget(const void* target);
    int CompleteByTarget(const void* target);
    int KillById(int id, bool complete = false);
    int KillAll(bool complete = false);
    // Active tweens of `target` (paused and kept-complete ones too unless
    // alsoCheckIfPlaying).
    bool IsTweening(const void* target, bool alsoCheckIfPlaying = false) const;
    int CountByTarget(const void* target) const;
    // Every active tween, nested ones included.
    int ActiveCount() const;

    // Kills everything silently (no setters, no callbacks); old handles go dead.
    void Clear();

    // Multiplies both clocks; negative values count as zero. Default 1.
    void SetTimeScale(float scale);
    float TimeScale() const { return timeScale_; }

private:
    friend class Tween;

    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    // Keeps callbacks' slots alive while they run; frees killed slots when the
    // outermost operation ends outside Update.
    class Scope {
    public:
        explicit Scope(TweenManager& m) : m_(m) { ++m_.depth_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TweenManager& m_;
    };

    TweenState* Find(const Tween& t);
    const TweenState* Find(const Tween& t) const;
    TweenState* FindTopLevel(const Tween& t);
    uint32_t Allocate(TweenKind kind);
    Tween HandleOf(uint32_t index) const;
    Tween MakeValue(uint32_t index, float duration);
    Tween MakePath(Vec3Getter getter, Vec3Setter setter, float duration);

    void Fire(std::function<void()>& callback);
    bool Advance(uint32_t index, double dt);
    bool Step(uint32_t index, double dt);
    void Apply(uint32_t index, int64_t loopIndex, double local, bool atEnd, bool fire);
    void MoveSequence(uint32_t index, double pos, bool fire);
    void ChildForward(uint32_t child, double local);
    void ChildSet(uint32_t child, double local);
    void RewindChildren(uint32_t index);

    void KillTween(uint32_t index, bool complete);
    void KillNow(uint32_t index, bool runOnKill);
    bool CompleteTween(uint32_t index, bool withCallbacks);
    void RestartTween(uint32_t index, bool includeDelay);
    bool AddToSequence(uint32_t sequence, double time, const Tween& tween, bool join);
    void FreeDead();

    template <typename Fn>
    int ForEachTopLevel(const Fn& fn);

    // A deque: growing never moves a running slot. A slot is live from Allocate to
    // KillNow, and reused once FreeDead has reset it.
    SlotTable<TweenState, std::deque> slots_;
    std::vector<Entry> active_;
    std::vector<Entry> pending_;
    std::vector<uint32_t> dead_;
    float timeScale_ = 1.f;
    int depth_ = 0;
    int muted_ = 0;  // > 0 while a Complete skips sequence callbacks
    bool updating_ = false;
    int live_ = 0;
};

// The manager the game uses.
TweenManager& Tweens();

}  // namespace engine
