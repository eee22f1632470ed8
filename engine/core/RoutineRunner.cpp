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
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = h;
    slot.owner = owner;
    slot.stopRequested = false;
    h.promise().runner = this;
    ++live_;
    RoutineId id{index, slot.generation};
    Resume(index);
    return id;
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].handle &&
           slots_[id.slot].generation == id.generation && !slots_[id.slot].stopRequested;
}

void RoutineRunner::Finish(uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.handle)
        return;
    Routine::Handle h = slot.handle;
    slot.handle = {};
    slot.owner = nullptr;
    slot.stopRequested = false;
    ++slot.generation;
    free_.push_back(index);
    --live_;
    h.destroy();
}

void RoutineRunner::Stop(RoutineId id) {
    if (!IsRunning(id))
        return;
    Slot& slot = slots_[id.slot];
    if (slot.running) {
        slot.stopRequested = true;
        return;
    }
    Finish(id.slot);
}

void RoutineRunner::StopAll(const void* owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].handle && slots_[i].owner == owner)
            Stop({i, slots_[i].generation});
    }
}

void RoutineRunner::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].handle && !slots_[i].running)
            Finish(i);
    }
    gameNow_ = 0.0;
    realNow_ = 0.0;
    frame_ = 0;
}

bool RoutineRunner::Ready(const RoutineWait& wait) const {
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
    const size_t count = slots_.size();
    for (uint32_t i = 0; i < count; ++i) {
        Slot& slot = slots_[i];
        if (!slot.handle || slot.running || slot.stopRequested)
            continue;
        if (Ready(slot.handle.promise().wait))
            Resume(i);
    }
}

}  // namespace engine
