#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// As a time step this outlasts every finite loop: subtracting a duration from infinity leaves
// infinity, so Step runs on to completion. It must not reach a tween with endless loops, which
// CompleteTween refuses and AddToSequence turns into a single loop.
constexpr double kForever = std::numeric_limits<double>::infinity();

double ScaledDelta(float dt, float scale) {
    if (!std::isfinite(dt) || dt <= 0.f)
        return 0.0;
    return static_cast<double>(dt) * static_cast<double>(scale);
}

// Negative, NaN and infinite durations become 0, so the loop arithmetic in Step works with finite
// lengths.
double Seconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0.f ? static_cast<double>(seconds) : 0.0;
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& Tweens() {
    static TweenManager manager;
    return manager;
}

// Only the outermost scope frees slots, and not while Update is still walking its list, because
// callers further up the stack hold references into them.
TweenManager::Scope::~Scope() {
    if (--m_.depth_ == 0 && !m_.updating_)
        m_.FreeDead();
}

TweenState* TweenManager::Find(const Tween& t) {
    return t.manager_ == this ? slots_.Find(t.index_, t.generation_) : nullptr;
}

const TweenState* TweenManager::Find(const Tween& t) const {
    return t.manager_ == this ? slots_.Find(t.index_, t.generation_) : nullptr;
}

// Nested tweens give null here, since their sequence alone may drive them.
TweenState* TweenManager::FindTopLevel(const Tween& t) {
    TweenState* s = Find(t);
    return s && s->parent == TweenState::kNone ? s : nullptr;
}

uint32_t TweenManager::Allocate(TweenKind kind) {
    const uint32_t index = slots_.Acquire();
    TweenState& s = slots_[index];
    s.kind = kind;
    if (kind == TweenKind::Sequence)
        s.ease = Ease::Linear;
    pending_.push_back({index, slots_.Generation(index)});
    ++live_;
    return index;
}

Tween TweenManager::HandleOf(uint32_t index) const {
    return Tween(const_cast<TweenManager*>(this), index, slots_.Generation(index));
}

Tween TweenManager::MakeValue(uint32_t index, float duration) {
    slots_[index].duration = Seconds(duration);
    return HandleOf(index);
}

Tween TweenManager::To(FloatGetter getter, FloatSetter setter, float end, float duration) {
    const uint32_t i = Allocate(TweenKind::Value);
    slots_[i].access = TweenAccess<float>{std::move(getter), std::move(setter)};
    // Every value type is widened to a vec4 with zeros in the unused components, so a vec2 end of
    // (3, 4) is kept as (3, 4, 0, 0).
    slots_[i].endSetting = glm::vec4(end, 0.f, 0.f, 0.f);
    return MakeValue(i, duration);
}

Tween TweenManager::To(Vec2Getter getter, Vec2Setter setter, glm::vec2 end, float duration) {
    const uint32_t i = Allocate(TweenKind::Value);
    slots_[i].access = TweenAccess<glm::vec2>{std::move(getter), std::move(setter)};
    slots_[i].endSetting = glm::vec4(end, 0.f, 0.f);
    return MakeValue(i, duration);
}

Tween TweenManager::To(Vec3Getter getter, Vec3Setter setter, glm::vec3 end, float duration) {
    const uint32_t i = Allocate(TweenKind::Value);
    slots_[i].access = TweenAccess<glm::vec3>{std::move(getter), std::move(setter)};
    slots_[i].endSetting = glm::vec4(end, 0.f);
    return MakeValue(i, duration);
}

Tween TweenManager::To(Vec4Getter getter, Vec4Setter setter, glm::vec4 end, float duration) {
    const uint32_t i = Allocate(TweenKind::Value);
    slots_[i].access = TweenAccess<glm::vec4>{std::move(getter), std::move(setter)};
    slots_[i].endSetting = end;
    return MakeValue(i, duration);
}

Tween TweenManager::From(FloatGetter getter, FloatSetter setter, float from, float duration) {
    return To(std::move(getter), std::move(setter), from, duration).From();
}

Tween TweenManager::From(Vec2Getter getter, Vec2Setter setter, glm::vec2 from, float duration) {
    return To(std::move(getter), std::move(setter), from, duration).From();
}

Tween TweenManager::From(Vec3Getter getter, Vec3Setter setter, glm::vec3 from, float duration) {
    return To(std::move(getter), std::move(setter), from, duration).From();
}

Tween TweenManager::From(Vec4Getter getter, Vec4Setter setter, glm::vec4 from, float duration) {
    return To(std::move(getter), std::move(setter), from, duration).From();
}

Tween TweenManager::Virtual(float from, float to, float duration, FloatSetter onValue) {
    const uint32_t i = Allocate(TweenKind::Value);
    TweenState& s = slots_[i];
    // There is no getter to read a start value from, so the start is stored here and flagged as
    // already set.
    s.access = TweenAccess<float>{nullptr, std::move(onValue)};
    s.start = glm::vec4(from, 0.f, 0.f, 0.f);
    s.hasStartSetting = true;
    s.endSetting = glm::vec4(to, 0.f, 0.f, 0.f);
    return MakeValue(i, duration);
}

// The wait is stored as the duration, not as the delay, and Step fires the action when the loop
// ends. A wait of 0 gives a zero-length loop, which ends on the first Update that reaches it.
Tween TweenManager::DelayedCall(float delay, std::function<void()> callback, bool realTime) {
    const uint32_t i = Allocate(TweenKind::Timer);
    TweenState& s = slots_[i];
    s.action = std::move(callback);
    s.realTime = realTime;
    s.ease = Ease::Linear;
    return MakeValue(i, delay);
}

Tween TweenManager::MakePath(Vec3Getter getter, Vec3Setter setter, float duration) {
    const uint32_t i = Allocate(TweenKind::Path);
    slots_[i].access = TweenAccess<glm::vec3>{std::move(getter), std::move(setter)};
    return MakeValue(i, duration);
}

Tween TweenManager::Punch(Vec3Getter getter, Vec3Setter setter, glm::vec3 punch, float duration,
                          int vibrato, float elasticity) {
    Tween t = MakePath(std::move(getter), std::move(setter), duration);
    TweenState& s = slots_[t.index_];
    // Uses the stored duration, which MakeValue has already cleared of negative and non-finite
    // input, instead of the raw argument.
    s.path.BuildPunch(punch, static_cast<float>(s.duration), vibrato, elasticity);
    return t;
}

Tween TweenManager::Shake(Vec3Getter getter, Vec3Setter setter, float duration, float strength,
                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    Tween t = MakePath(std::move(getter), std::move(setter), duration);
    TweenState& s = slots_[t.index_];
    s.path.BuildShake(strength, static_cast<float>(s.duration), vibrato, randomness, fadeOut);
    s.snapping = snapping;
    return t;
}

Tween TweenManager::Shake(Vec3Getter getter, Vec3Setter setter, float duration, glm::vec3 strength,
                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    Tween t = MakePath(std::move(getter), std::move(setter), duration);
    TweenState& s = slots_[t.index_];
    s.path.BuildShake(strength, static_cast<float>(s.duration), vibrato, randomness, fadeOut);
    s.snapping = snapping;
    return t;
}

Tween TweenManager::Sequence() {
    return HandleOf(Allocate(TweenKind::Sequence));
}

void TweenManager::Fire(std::function<void()>& callback) {
    if (!callback)
        return;
    // Run a moved-out copy so that the callback may replace itself; the slot
    // itself stays put until the outermost operation ends.
    std::function<void()> running = std::move(callback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // after the call can then tell whether a new callback was installed. While it runs the field
    // is empty, so a nested Fire of the same callback does nothing.
    callback = nullptr;
    running();
    if (!callback)
        callback = std::move(running);
}

void TweenManager::Update(float gameDt, float realDt) {
    if (updating_ || depth_ > 0) {
        Log::Warning("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    const double game = ScaledDelta(gameDt, timeScale_);
    const double real = ScaledDelta(realDt, timeScale_);
    {
        Scope scope(*this);
        updating_ = true;
        active_.insert(active_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        const size_t count = active_.size();
        for (size_t k = 0; k < count; ++k) {
            const Entry e = active_[k];
            TweenState& s = slots_[e.index];
            if (!slots_.IsLive(e.index, e.generation) || s.parent != TweenState::kNone)
                continue;
            if (s.LinkExpired()) {
                KillNow(e.index, false);
                continue;
            }
            if (s.paused || s.complete)
                continue;
            Advance(e.index, s.realTime ? real : game);
        }
        std::erase_if(active_, [this](const Entry& e) {
            const TweenState& s = slots_[e.index];
            return !slots_.IsLive(e.index, e.generation) || s.parent != TweenState::kNone;
        });
        updating_ = false;
    }
}

// Time left over from the delay is passed on to the first loop: with a delay of 0.5, 0.4 already
// waited and a dt of 0.2, Step receives 0.1.
bool TweenManager::Advance(uint32_t index, double dt) {
    TweenState& s = slots_[index];
    if (!s.delayDone) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay)
            return true;
        dt = s.delayElapsed - s.delay;
        s.delayElapsed = s.delay;
        s.delayDone = true;
    }
    return Step(index, dt);
}

bool TweenManager::Step(uint32_t index, double dt) {
    TweenState& s = slots_[index];
    const uint32_t generation = slots_.Generation(index);
    const uint32_t epoch = s.epoch;
    const auto lost = [&] { return !slots_.IsLive(index, generation) || s.epoch != epoch; };

    if (!s.startupDone) {
        s.Startup();
        if (lost())
            return false;
    }
    if (!s.started) {
        s.started = true;
        Fire(s.onStart);
        if (lost())
            return false;
    }
    if (s.complete)
        return true;

    s.loopPos += dt;
    for (;;) {
        const double d = s.duration;
        if (s.loopPos < d) {
            Apply(index, s.completedLoops, s.loopPos, false, true);
            if (lost())
                return false;
            Fire(s.onUpdate);
            return !lost();
        }
        Apply(index, s.completedLoops, d, true, true);
        if (lost())
            return false;
        if (s.loops >= 0 && s.completedLoops + 1 >= s.loops) {
            s.completedLoops = s.loops;
            s.loopPos = 0.0;
            s.complete = true;
            for (auto* callback : {&s.onUpdate, &s.action, &s.onStepComplete, &s.onComplete}) {
                Fire(*callback);
                if (lost())
                    return false;
            }
            if (s.autoKill && s.parent == TweenState::kNone)
                KillNow(index, true);
            return false;
        }
        ++s.completedLoops;
        s.loopPos = d > 0.0 ? s.loopPos - d : 0.0;
        if (s.kind == TweenKind::Sequence && s.loopType != LoopType::Yoyo)
            RewindChildren(index);
        Fire(s.action);
        if (lost())
            return false;
        Fire(s.onStepComplete);
        if (lost())
            return false;
        if (s.paused)
            return true;
        if (d <= 0.0 && s.loops < 0) {  // a zero-length endless loop: one round per Update
            Fire(s.onUpdate);
            return !lost();
        }
    }
}

void TweenManager::Apply(uint32_t index, int64_t loopIndex, double local, bool atEnd, bool fire) {
    TweenState& s = slots_[index];
    if (s.kind != TweenKind::Sequence) {
        s.ApplyValue(loopIndex, local, atEnd);
        return;
    }
    const double d = s.duration;
    double raw = d > 0.0 ? local : (atEnd ? d : 0.0);
    // Odd Yoyo loops are mirrored: with a duration of 2, a local time of 0.5 becomes timeline
    // position 1.5.
    if (s.loopType == LoopType::Yoyo && (loopIndex % 2) != 0)
        raw = d - raw;
    double pos = raw;
    // The ease bends the timeline itself, so the position may run backwards within a loop. The
    // clamp keeps an ease that leaves the range 0 to 1 from moving past either end.
    if (s.ease != Ease::Linear && d > 0.0)
        pos = std::clamp(static_cast<double>(Evaluate(s.ease, static_cast<float>(raw / d))) * d,
                         0.0, d);
    MoveSequence(index, pos, fire);
}

void TweenManager::MoveSequence(uint32_t index, double pos, bool fire) {
    TweenState& s = slots_[index];
    const uint32_t generation = slots_.Generation(index);
    const uint32_t epoch = s.epoch;
    const auto lost = [&] { return !slots_.IsLive(index, generation) || s.epoch != epoch; };
    const double prev = s.sequencePos;
    s.sequencePos = pos;
    const bool callbacks = fire && muted_ == 0;
    // Items cannot be added once the sequence has started, so indices stay valid.
    if (pos >= prev) {
        for (size_t k = 0; k < s.items.size(); ++k) {
            SequenceItem& item = s.items[k];
            if (item.child == TweenState::kNone) {
                if (!callbacks || !(prev < item.time && item.time <= pos))
                    continue;
                Fire(item.callback);
            } else if (pos >= item.time) {
                ChildForward(item.child, std::min(pos - item.time, item.length));
            } else {
                continue;
            }
            if (lost())
                return;
        }
        return;
    }
    for (size_t k = s.items.size(); k-- > 0;) {
        SequenceItem& item = s.items[k];
        if (item.child == TweenState::kNone) {
            if (!callbacks || !(pos <= item.time && item.time < prev))
                continue;
            Fire(item.callback);
        } else {
            ChildSet(item.child, std::clamp(pos - item.time, 0.0, item.length));
        }
        if (lost())
            return;
    }
}

void TweenManager::ChildForward(uint32_t child, double local) {
    TweenState& c = slots_[child];
    if (!slots_.IsLive(child) || c.complete)
        return;
    const double current = c.Position();
    if (c.started && local <= current)
        return;
    const double dt = local >= c.Length() ? kForever : std::max(local - current, 0.0);
    Advance(child, dt);
}

void TweenManager::ChildSet(uint32_t child, double local) {
    TweenState& c = slots_[child];
    if (!slots_.IsLive(child))
        return;
    if (!c.startupDone) {
        c.delayElapsed = std::min(local, c.delay);
        c.delayDone = false;
        return;
    }
    double t = 0.0;
    if (local < c.delay) {
        c.delayDone = false;
        c.delayElapsed = local;
    } else {
        c.delayDone = true;
        c.delayElapsed = c.delay;
        t = local - c.delay;
    }
    const double d = c.duration;
    const int loops = c.loops < 1 ? 1 : c.loops;
    if (t > 0.0 && t >= d * loops) {
        c.complete = true;
        c.completedLoops = loops;
        c.loopPos = 0.0;
        Apply(child, loops - 1, d, true, false);
        return;
    }
    c.complete = false;
    int64_t loop = d > 0.0 ? static_cast<int64_t>(std::floor(t / d)) : 0;
    loop = std::clamp<int64_t>(loop, 0, loops - 1);
    c.completedLoops = loop;
    c.loopPos = t - static_cast<double>(loop) * d;
    if (c.kind == TweenKind::Sequence && local <= 0.0) {
        RewindChildren(child);
        return;
    }
    Apply(child, loop, c.loopPos, false, false);
}

void TweenManager::RewindChildren(uint32_t index) {
    TweenState& s = slots_[index];
    for (size_t k = s.items.size(); k-- > 0;) {
        if (s.items[k].child != TweenState::kNone)
            ChildSet(s.items[k].child, 0.0);
    }
    // Lies before the timeline's start, since the forward test prev < time would leave out a
    // callback at 0 if the position were 0.
    s.sequencePos = -1.0;
}

void TweenManager::KillNow(uint32_t index, bool runOnKill) {
    TweenState& s = slots_[index];
    if (!slots_.IsLive(index))
        return;
    slots_.Kill(index);
    --live_;
    dead_.push_back(index);
    if (s.kind == TweenKind::Sequence) {
        for (const SequenceItem& item : s.items) {
            if (item.child != TweenState::kNone)
                KillNow(item.child, false);
        }
    }
    if (runOnKill)
        Fire(s.onKill);
}

void TweenManager::KillTween(uint32_t index, bool complete) {
    TweenState& s = slots_[index];
    if (s.LinkExpired()) {
        KillNow(index, false);
        return;
    }
    if (complete) {
        const uint32_t generation = slots_.Generation(index);
        CompleteTween(index, false);
        if (!slots_.IsLive(index, generation))
            return;
    }
    KillNow(index, true);
}

bool TweenManager::CompleteTween(uint32_t index, bool withCallbacks) {
    TweenState& s = slots_[index];
    if (s.LinkExpired()) {
        KillNow(index, false);
        return false;
    }
    if (s.loops < 0 || s.complete)
        return false;
    s.delayDone = true;
    s.delayElapsed = s.delay;
    // Jumps straight to the last loop, so with 5 loops a single Step applies loop index 4 and each
    // callback runs once.
    if (s.completedLoops < s.loops - 1)
        s.completedLoops = s.loops - 1;
    if (!withCallbacks)
        ++muted_;
    Step(index, kForever);
    if (!withCallbacks)
        --muted_;
    return true;
}

void TweenManager::RestartTween(uint32_t index, bool includeDelay) {
    TweenState& s = slots_[index];
    if (s.LinkExpired()) {
        KillNow(index, false);
        return;
    }
    ++s.epoch;
    const uint32_t generation = slots_.Generation(index);
    const uint32_t epoch = s.epoch;
    if (s.startupDone) {
        if (s.kind == TweenKind::Sequence)
            RewindChildren(index);
        else
            s.ApplyValue(0, 0.0, false);
    }
    if (!slots_.IsLive(index, generation) || s.epoch != epoch)
        return;
    s.completedLoops = 0;
    s.loopPos = 0.0;
    s.complete = false;
    s.paused = false;
    s.delayDone = !includeDelay;
    s.delayElapsed = includeDelay ? 0.0 : s.delay;
}

bool TweenManager::AddToSequence(uint32_t sequence, double time, const Tween& tween, bool join) {
    TweenState& seq = slots_[sequence];
    TweenState* c = Find(tween);
    const char* refusal = nullptr;
    // Time spent in the delay counts as started. Refusing nested sequences and self-insertion also
    // rules out cycles: once A is in B, B cannot be added to A, so the recursion in KillNow ends.
    if (seq.started || seq.delayElapsed > 0.0)
        refusal = "the sequence has already started";
    else if (seq.parent != TweenState::kNone)
        refusal = "the sequence is nested in another";
    else if (!c)
        refusal = "the tween is not active";
    else if (tween.index_ == sequence)
        refusal = "a sequence cannot contain itself";
    else if (c->parent != TweenState::kNone)
        refusal = "the tween is already in a sequence";
    else if (c->started || c->complete || c->delayElapsed > 0.0)
        refusal = "the tween has already started";
    if (refusal) {
        Log::Warning(std::string("Tween: cannot add to sequence: ") + refusal);
        return false;
    }
    c->parent = sequence;
    // Only the sequence controls the child from here on, so a pause left over from before could
    // not be lifted. Endless loops become one, because the item needs a finite length.
    c->paused = false;
    if (c->loops < 1)
        c->loops = 1;
    time = std::max(time, 0.0);
    SequenceItem item;
    item.time = time;
    item.length = c->Length();
    item.child = tween.index_;
    seq.items.push_back(std::move(item));
    // A child of length 2.5 placed at 2 stretches a sequence of 3 seconds to 4.5.
    seq.duration = std::max(seq.duration, time + c->Length());
    // A joined tween leaves the mark alone, so several joins in a row all start with the same
    // appended tween.
    if (!join)
        seq.lastAppendTime = time;
    return true;
}

void TweenManager::FreeDead() {
    for (uint32_t index : dead_) {
        slots_[index].Reset();
        slots_.Free(index);
    }
    dead_.clear();
    // Tweens made and killed between Updates leave stale entries behind.
    if (pending_.size() > 64 && pending_.size() > 2 * static_cast<size_t>(live_)) {
        std::erase_if(pending_,
                      [this](const Entry& e) { return !slots_.IsLive(e.index, e.generation); });
    }
}

template <typename Fn>
int TweenManager::ForEachTopLevel(const Fn& fn) {
    int count = 0;
    for (std::vector<Entry>* list : {&active_, &pending_}) {
        const size_t size = list->size();
        for (size_t k = 0; k < size; ++k) {
            const Entry e = (*list)[k];
            const TweenState& s = slots_[e.index];
            if (slots_.IsLive(e.index, e.generation) && s.parent == TweenState::kNone &&
                fn(e.index))
                ++count;
        }
    }
    return count;
}

int TweenManager::KillByTarget(const void* target, bool complete) {
    // Holds back the freeing of killed slots until the whole pass is over, so callbacks cannot get
    // a slot reused midway.
    Scope scope(*this);
    return ForEachTopLevel([&](uint32_t i) {
        if (slots_[i].target != target)
            return false;
        KillTween(i, complete);
        return true;
    });
}

int TweenManager::KillById(int id, bool complete) {
    Scope scope(*this);
    return ForEachTopLevel([&](uint32_t i) {
        if (slots_[i].id != id)
            return false;
        KillTween(i, complete);
        return true;
    });
}

int TweenManager::KillAll(bool complete) {
    Scope scope(*this);
    return ForEachTopLevel([&](uint32_t i) {
        KillTween(i, complete);
        return true;
    });
}

// Needs no Scope, as changing the flag runs no callbacks and kills nothing. Tweens already paused
// or complete are not counted.
int TweenManager::PauseByTarget(const void* target) {
    return ForEachTopLevel([&](uint32_t i) {
        TweenState& s = slots_[i];
        if (s.target != target || s.paused || s.complete)
            return false;
        s.paused = true;
        return true;
    });
}

int TweenManager::PlayByTarget(const void* target) {
    return ForEachTopLevel([&](uint32_t i) {
        TweenState& s = slots_[i];
        if (s.target != target || !s.paused)
            return false;
        s.paused = false;
        return true;
    });
}

int TweenManager::CompleteByTarget(const void* target) {
    Scope scope(*this);
    return ForEachTopLevel(
        [&](uint32_t i) { return slots_[i].target == target && CompleteTween(i, false); });
}

bool TweenManager::IsTweening(const void* target, bool alsoCheckIfPlaying) const {
    for (const std::vector<Entry>* list : {&active_, &pending_}) {
        for (const Entry& e : *list) {
            const TweenState& s = slots_[e.index];
            if (slots_.IsLive(e.index, e.generation) && s.parent == TweenState::kNone &&
                s.target == target && (!alsoCheckIfPlaying || (!s.paused && !s.complete)))
                return true;
        }
    }
    return false;
}

int TweenManager::CountByTarget(const void* target) const {
    int count = 0;
    for (const std::vector<Entry>* list : {&active_, &pending_}) {
        for (const Entry& e : *list) {
            const TweenState& s = slots_[e.index];
            if (slots_.IsLive(e.index, e.generation) && s.parent == TweenState::kNone &&
                s.target == target)
                ++count;
        }
    }
    return count;
}

int TweenManager::ActiveCount() const {
    return live_;
}

void TweenManager::Clear() {
    {
        Scope scope(*this);
        for (uint32_t i = 0; i < slots_.size(); ++i)
            KillNow(i, false);
        // Update walks active_ with a count taken earlier, so the lists must keep their size
        // during it. The dead entries fail the generation check and are erased by Update itself.
        if (!updating_) {
            active_.clear();
            pending_.clear();
        }
    }
    timeScale_ = 1.f;
}

void TweenManager::SetTimeScale(float scale) {
    // Written so that NaN also ends up as 0, which holds tweens in place without pausing them.
    timeScale_ = std::isfinite(scale) && scale > 0.f ? scale : 0.f;
}

}  // namespace engine
