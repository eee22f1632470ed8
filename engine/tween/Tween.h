#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

// How a looping tween starts each new loop: from the start again, back the way it
// came, or from where the last loop ended (adding the same change again).
enum class LoopType { Restart, Yoyo, Incremental };

// A handle to a tween or sequence owned by a TweenManager: the manager, a slot and
// the slot's generation. It knows when its tween is gone (killed, or completed and
// discarded); every operation on a gone tween, or on a default-constructed handle,
// does nothing and the queries answer as for an inactive tween. A handle must not
// outlive its manager. Fluent setters return the handle for chaining.
//
// A tween nested in a sequence is driven by the sequence alone: Kill, Pause,
// Play, Complete and Restart on it do nothing, its delay, loops, clock and
// auto-kill are fixed once it is nested, and only the sequence's link is checked.
// When a sequence dies its children die with it, without their OnKill.
class Tween {
public:
    Tween() = default;

    // True until the tween is killed, or completes while auto-kill is on.
    bool IsActive() const;
    // Active, not paused and not complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsSequence() const;

    // Kills the tween. With `complete` it first jumps to the end (as Complete) and
    // runs OnComplete; OnKill runs in both cases. An infinite loop cannot complete:
    // it is only killed.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Jumps to the end of the last loop: OnStart (if it never ran), OnUpdate,
    // OnStepComplete and OnComplete run once, then OnKill when auto-kill is on.
    // A sequence's own callbacks that the jump skips run only with withCallbacks;
    // its children's callbacks run as it passes them. Does nothing for infinite
    // loops or a tween already complete.
    void Complete(bool withCallbacks = false);
    // Back to the start values and playing again, repeating the delay when
    // includeDelay. The start values read when the tween first started are kept.
    // Works on a completed tween kept by SetAutoKill(false).
    void Restart(bool includeDelay = true);

    // Seconds played, without the delay; within the current loop unless includeLoops.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity for infinite loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    const void* Target() const;
    int Id() const;

    // Default OutQuad for tweens, Linear for sequences (which ease their timeline).
    Tween SetEase(Ease ease);
    // loops: -1 repeats without end; 0 and 1 play once; below -1 counts as -1.
    // A tween nested in a sequence plays its loops once each and never infinitely.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds to wait before the tween starts (and reads its start value).
    Tween SetDelay(float seconds);
    Tween SetTarget(const void* target);
    Tween SetId(int id);
    // true: driven by the real clock; false (default): by the game clock.
    Tween SetUpdate(bool realTime);
    // false keeps the tween after it completes so that it can be restarted or
    // killed by its holder.
    Tween SetAutoKill(bool autoKill);
    // When `link` expires the tween is killed silently: no setter, no callbacks.
    Tween SetLink(std::weak_ptr<const void> link);
    // The end value is added to the start value read when the tween starts.
    // Value tweens only, before they start.
    Tween SetRelative(bool relative = true);
    // Turns a value tween into one from the given value to the current one: reads
    // the current value now and sets the given one (relative: current + given) at
    // once. Value tweens only, before they start.
    Tween From(bool relative = false);

    Tween OnStart(std::function<void()> callback);
    Tween OnUpdate(std::function<void()> callback);
    Tween OnStepComplete(std::function<void()> callback);
    Tween OnComplete(std::function<void()> callback);
    Tween OnKill(std::function<void()> callback);

    // Sequences only, before the sequence starts; `tween` must be a tween of the
    // same manager that has not started and is not nested. Refused operations
    // are logged and leave both unchanged.
    // Adds `tween` at the end of the timeline.
    Tween Append(Tween tween);
    // Adds `tween` at the start time of the previously appended or joined one.
    Tween Join(Tween tween);
    Tween Insert(float time, Tween tween);
    Tween AppendInterval(float seconds);
    // Moves everything on the timeline later by `seconds`.
    Tween PrependInterval(float seconds);
    Tween AppendCallback(std::function<void()> callback);
    Tween InsertCallback(float time, std::function<void()> callback);

    bool operator==(const Tween& other) const = default;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
