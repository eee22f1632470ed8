/*
 * Implements the handle through which callers configure, control and query a tween whose state
 * lives in the TweenManager. The state is looked up again on each call, so a handle that no longer
 * resolves changes nothing and reads as false, zero or null. Playback control and settings such as
 * loops and delay go through FindTopLevel, other settings and the queries through Find. Setters
 * return the handle for chaining. Sequence builders either hand a child to AddToSequence or edit
 * the item list here, which is allowed only before the sequence starts.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// A negative count stands for endless looping and is stored as -1, and zero means one pass: -5
// becomes -1, 0 becomes 1, 3 stays 3.
int NormaliseLoops(int loops) {
    if (loops < -1)
        return -1;
    return loops == 0 ? 1 : loops;
}

// NaN, infinities and negative values become 0, so they cannot enter the timing sums.
double Seconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0.f ? static_cast<double>(seconds) : 0.0;
}

}  // namespace

bool Tween::IsActive() const {
    return manager_ && manager_->Find(*this);
}

// The delay is not considered, so a tween still waiting to begin counts as playing.
bool Tween::IsPlaying() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s && !s->paused && !s->complete;
}

bool Tween::IsComplete() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s && s->complete;
}

bool Tween::IsSequence() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s && s->kind == TweenKind::Sequence;
}

// KillTween receives just the index, so the lookup must come first to stop a stale handle from
// acting on that slot. Complete and Restart keep the same order.
void Tween::Kill(bool complete) {
    if (!manager_ || !manager_->FindTopLevel(*this))
        return;
    TweenManager::Scope scope(*manager_);
    manager_->KillTween(index_, complete);
}

// Only the flag changes; the position is left alone, so Play carries on from it.
void Tween::Pause() {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr)
        s->paused = true;
}

void Tween::Play() {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr)
        s->paused = false;
}

void Tween::Complete(bool withCallbacks) {
    if (!manager_ || !manager_->FindTopLevel(*this))
        return;
    TweenManager::Scope scope(*manager_);
    manager_->CompleteTween(index_, withCallbacks);
}

void Tween::Restart(bool includeDelay) {
    if (!manager_ || !manager_->FindTopLevel(*this))
        return;
    TweenManager::Scope scope(*manager_);
    manager_->RestartTween(index_, includeDelay);
}

float Tween::Elapsed(bool includeLoops) const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    if (!s)
        return 0.f;
    if (s->complete)
        return static_cast<float>(includeLoops ? s->duration * s->loops : s->duration);
    const double loops = includeLoops ? static_cast<double>(s->completedLoops) * s->duration : 0.0;
    return static_cast<float>(loops + s->loopPos);
}

float Tween::Duration(bool includeLoops) const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    if (!s)
        return 0.f;
    if (!includeLoops)
        return static_cast<float>(s->duration);
    // Must precede the multiplication, where an endless count of -1 would give a negative length.
    if (s->loops < 0)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(s->duration * s->loops);
}

int Tween::CompletedLoops() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s ? static_cast<int>(s->completedLoops) : 0;
}

const void* Tween::Target() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s ? s->target : nullptr;
}

// 0 is also a value SetId can store, so it does not prove that the tween is gone; IsActive tells.
int Tween::Id() const {
    const TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    return s ? s->id : 0;
}

Tween Tween::SetEase(Ease ease) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr) {
        s->loops = NormaliseLoops(loops);
        s->loopType = type;
    }
    return *this;
}

// Ignored without a message once the delay has run out.
Tween Tween::SetDelay(float seconds) {
    TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr;
    if (s && !s->delayDone)
        s->delay = Seconds(seconds);
    return *this;
}

Tween Tween::SetTarget(const void* target) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->target = target;
    return *this;
}

Tween Tween::SetId(int id) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->id = id;
    return *this;
}

Tween Tween::SetUpdate(bool realTime) {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr)
        s->realTime = realTime;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr)
        s->autoKill = autoKill;
    return *this;
}

// hasLink records that a link was set, because an expired weak_ptr cannot be told from an empty
// one by asking whether it has expired.
Tween Tween::SetLink(std::weak_ptr<const void> link) {
    if (TweenState* s = manager_ ? manager_->FindTopLevel(*this) : nullptr) {
        s->link = std::move(link);
        s->hasLink = true;
    }
    return *this;
}

// Takes effect only on a value tween before its startup; later calls, and calls on a sequence, are
// ignored.
Tween Tween::SetRelative(bool relative) {
    TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    if (s && s->kind == TweenKind::Value && !s->startupDone)
        s->relative = relative;
    return *this;
}

// Does nothing after startup or when a start setting already exists. An earlier SetRelative(true)
// counts as well, so it has to come before From in the chain: SetRelative(true).From(false) still
// applies a relative start.
Tween Tween::From(bool relative) {
    TweenState* s = manager_ ? manager_->Find(*this) : nullptr;
    if (!s || s->kind != TweenKind::Value || s->startupDone || s->hasStartSetting)
        return *this;
    TweenManager::Scope scope(*manager_);
    s->ApplyFrom(relative || s->relative);
    return *this;
}

// Each event has a single slot, so a second call replaces the earlier callback; the other callback
// setters work the same way.
Tween Tween::OnStart(std::function<void()> callback) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onStepComplete = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) {
    if (TweenState* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onKill = std::move(callback);
    return *this;
}

namespace {

// The sequence behind `t`, or null (logged) when it is not a live sequence.
TweenState* SequenceOf(TweenState* s) {
    if (!s || s->kind != TweenKind::Sequence) {
        // A dead handle stays silent; the warning is for a live tween of the wrong kind.
        if (s)
            Log::Warning("Tween: sequence operation on a tween that is not a sequence");
        return nullptr;
    }
    return s;
}

// Elapsed delay counts as started too, since the sequence's clock is then already running. Callers
// test this before touching items or durations.
bool Editable(const TweenState& s) {
    if (s.started || s.delayElapsed > 0.0 || s.parent != TweenState::kNone) {
        Log::Warning("Tween: a sequence cannot change once it has started or been nested");
        return false;
    }
    return true;
}

}  // namespace

// The current duration is the start time, which places the new tween right at the end: at 2 when
// the sequence is 2 seconds long.
Tween Tween::Append(Tween tween) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s)
        manager_->AddToSequence(index_, s->duration, tween, false);
    return *this;
}

// Starts together with whatever was added last. After AppendInterval(1) on a 2-second sequence,
// Join starts at 2, beside the interval, while Append would start at 3.
Tween Tween::Join(Tween tween) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s)
        manager_->AddToSequence(index_, s->lastAppendTime, tween, true);
    return *this;
}

Tween Tween::Insert(float time, Tween tween) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s)
        manager_->AddToSequence(index_, Seconds(time), tween, false);
    return *this;
}

Tween Tween::AppendInterval(float seconds) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s && Editable(*s)) {
        // Recorded before the duration grows, so that it marks the start of the interval and not
        // its end.
        s->lastAppendTime = s->duration;
        s->duration += Seconds(seconds);
    }
    return *this;
}

Tween Tween::PrependInterval(float seconds) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s && Editable(*s)) {
        const double shift = Seconds(seconds);
        // The items, the duration and lastAppendTime move together, or a later Join would miss its
        // partner. Items at 0 and 2 in a 3-second sequence, shifted by 1, end up at 1 and 3, with
        // a duration of 4.
        for (SequenceItem& item : s->items)
            item.time += shift;
        s->duration += shift;
        s->lastAppendTime += shift;
    }
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> callback) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s && Editable(*s)) {
        SequenceItem item;
        // A callback takes no time: the duration stays the same, and a tween appended next starts
        // at this same moment.
        item.time = s->duration;
        item.callback = std::move(callback);
        s->lastAppendTime = s->duration;
        s->items.push_back(std::move(item));
    }
    return *this;
}

Tween Tween::InsertCallback(float time, std::function<void()> callback) {
    TweenState* s = SequenceOf(manager_ ? manager_->Find(*this) : nullptr);
    if (s && Editable(*s)) {
        SequenceItem item;
        item.time = Seconds(time);
        item.callback = std::move(callback);
        s->lastAppendTime = item.time;
        // A time beyond the end lengthens the sequence: 3.5 in a 2-second one makes it 3.5, while
        // 1 leaves it at 2. The item goes to the back of the list whatever its time, so list order
        // here is call order, not time order.
        s->duration = std::max(s->duration, item.time);
        s->items.push_back(std::move(item));
    }
    return *this;
}

}  // namespace engine
