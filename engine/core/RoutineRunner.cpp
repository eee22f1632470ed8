#include "engine/core/RoutineRunner.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
    Clear();
}

RoutineRunner& RoutineRunner::Main() {
    // Lives for the process; never destroyed, so exit order cannot bite.
    static RoutineRunner* runner = new RoutineRunner();
    return *runner;
}

RoutineId RoutineRunner::Start(Routine routine, const void* owner) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    const uint32_t index = slots_.Acquire();
    const uint32_t generation = slots_.Generation(index);
    Slot& slot = slots_[index];
    slot.handle = h;
    slot.owner = owner;
    slot.stopRequested = false;
    h.promise().runner = this;
    ++live_;
    if (!updating_ && order_.size() > 2 * live_ + 32)
        ForgetEnded();
    order_.push_back({index, generation});
    RoutineId id{index, generation};
    Resume(index);
    return id;
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return slots_.IsLive(id.slot, id.generation) && !slots_[id.slot].stopRequested;
}

void RoutineRunner::Finish(uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.handle)
        return;
    Routine::Handle h = slot.handle;
    slot.handle = {};
    slot.owner = nullptr;
    slot.stopRequested = false;
    slots_.Release(index);
    --live_;
    h.destroy();
}

void RoutineRunner::Stop(RoutineId id) {
    if (!IsRunning(id))
        return;
    Slot& slot = slots_[id.slot];
    if (slot.running) {
        // A frame can't be destroyed while it is executing, so Resume finishes it once control
        // comes back.
        slot.stopRequested = true;
        return;
    }
    Finish(id.slot);
}

void RoutineRunner::StopAll(const void* owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].handle && slots_[i].owner == owner)
            Stop({i, slots_.Generation(i)});
    }
}

void RoutineRunner::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].handle && !slots_[i].running)
            Finish(i);
    }
    // An Update in progress still indexes order_; it drops the ended entries itself when it is
    // done.
    if (!updating_)
        ForgetEnded();
    gameNow_ = 0.0;
    realNow_ = 0.0;
    frame_ = 0;
}

bool RoutineRunner::Ended(const Started& started) const {
    return !slots_.IsLive(started.slot, started.generation);
}

void RoutineRunner::ForgetEnded() {
    std::erase_if(order_, [this](const Started& s) { return Ended(s); });
}

bool RoutineRunner::Ready(const RoutineWait& wait) const {
    // A wait recorded in frame 7 is first considered in frame 8, so even Wait(0) gives up the rest
    // of the frame.
    if (frame_ <= wait.suspendedFrame)
        return false;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return gameNow_ >= wait.until;
        case RoutineWait::Kind::RealSeconds:
            return realNow_ >= wait.until;
        case RoutineWait::Kind::Until:
            return !wait.condition || wait.condition();
    }
    return true;
}

void RoutineRunner::Resume(uint32_t index) {
    // The slot vector may grow while the routine runs; re-index after resuming.
    Routine::Handle h = slots_[index].handle;
    slots_[index].running = true;
    h.resume();
    Slot& slot = slots_[index];
    slot.running = false;
    if (h.done() || slot.stopRequested)
        Finish(index);
}

void RoutineRunner::Update(double gameNow, double realNow, int64_t frame) {
    SetNow(gameNow, realNow, frame);
    const bool outer = !updating_;
    updating_ = true;
    // Routines started while this runs wait for the next Update.
    const size_t count = order_.size();
    for (size_t k = 0; k < count; ++k) {
        // Copied, since a resumed routine may start others and make order_ reallocate.
        const Started started = order_[k];
        if (Ended(started))
            continue;
        const Slot& slot = slots_[started.slot];
        // Matters when a routine itself calls Update: resuming a coroutine that is already
        // executing is undefined.
        if (slot.running || slot.stopRequested)
            continue;
        if (Ready(slot.handle.promise().wait))
            Resume(started.slot);
    }
    // A nested Update leaves both the flag and the entries alone, as the outer loop still depends
    // on them.
    if (outer) {
        updating_ = false;
        ForgetEnded();
    }
}

}  // namespace engine
