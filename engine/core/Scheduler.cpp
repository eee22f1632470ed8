#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

bool ScheduledCall::IsPending() const {
    return owner_ && owner_->Live(slot_, generation_);
}

void ScheduledCall::Cancel() {
    if (IsPending())
        owner_->Release(slot_);
}

Scheduler& Scheduler::Main() {
    // Lives for the process; never destroyed, so exit order cannot bite.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

ScheduledCall Scheduler::Schedule(float delay, std::function<void()> fn, TimeBase base,
                                  const void* owner, std::string name) {
    // A negative interval marks a call that runs once.
    return Add(delay, -1.0, std::move(fn), base, owner, std::move(name));
}

ScheduledCall Scheduler::ScheduleRepeating(float delay, float interval, std::function<void()> fn,
                                           TimeBase base, const void* owner, std::string name) {
    // A zero interval would fire every frame; that is what the caller gets,
    // but never more than once per Update.
    return Add(delay, interval < 0.f ? 0.0 : interval, std::move(fn), base, owner, std::move(name));
}

ScheduledCall Scheduler::Add(double delay, double interval, std::function<void()> fn, TimeBase base,
                             const void* owner, std::string name) {
    const uint32_t index = slots_.Acquire();
    const uint32_t generation = slots_.Generation(index);
    Slot& slot = slots_[index];
    slot.fn = std::move(fn);
    slot.owner = owner;
    slot.name = std::move(name);
    slot.interval = interval;
    slot.base = base;
    ++pending_;
    auto& queue = base == TimeBase::Game ? gameQueue_ : realQueue_;
    queue.push_back({Now(base) + std::max(0.0, delay), nextSeq_++, index, generation});
    std::push_heap(queue.begin(), queue.end(), Later{});
    return ScheduledCall(this, index, generation);
}

bool Scheduler::Live(uint32_t slot, uint32_t generation) const {
    return slots_.IsLive(slot, generation);
}

void Scheduler::Release(uint32_t index) {
    if (!slots_.IsLive(index))
        return;
    Slot& slot = slots_[index];
    slot.fn = nullptr;
    slot.name.clear();
    slot.owner = nullptr;
    slots_.Release(index);
    --pending_;
}

void Scheduler::Cancel(const void* owner, const std::string& name) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (slots_.IsLive(i) && s.owner == owner && (name.empty() || s.name == name))
            Release(i);
    }
}

bool Scheduler::IsPending(const void* owner, const std::string& name) const {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (slots_.IsLive(i) && s.owner == owner && (name.empty() || s.name == name))
            return true;
    }
    return false;
}

void Scheduler::RunQueue(std::vector<QueueItem>& queue, double now, uint64_t seqLimit) {
    while (!queue.empty()) {
        QueueItem top = queue.front();
        if (!Live(top.slot, top.generation)) {
            std::pop_heap(queue.begin(), queue.end(), Later{});
            queue.pop_back();
            continue;
        }
        // Calls scheduled while this Update runs wait for the next one.
        if (top.due > now || top.seq >= seqLimit)
            break;
        std::pop_heap(queue.begin(), queue.end(), Later{});
        queue.pop_back();
        Slot& slot = slots_[top.slot];
        // Copied because the callback may cancel itself, which clears slot.fn, or schedule calls,
        // which may move slots_.
        std::function<void()> fn = slot.fn;
        if (slot.interval >= 0.0) {
            // Counts from the due time, not from now, so lateness doesn't add up: due at 2.0 with
            // interval 0.5 and run at 2.1, the next is due at 2.5. With interval 0 it becomes now.
            // The new sequence number is past the limit, so a repeating call runs at most once per
            // Update.
            double next = std::max(top.due + slot.interval, slot.interval == 0.0 ? now : 0.0);
            queue.push_back({next, nextSeq_++, top.slot, top.generation});
            std::push_heap(queue.begin(), queue.end(), Later{});
        } else {
            // Released before the callback runs, so its handle is no longer pending inside it and
            // the slot can already be reused.
            Release(top.slot);
        }
        if (fn) {
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("delayed call threw: ") + e.what());
            }
        }
    }
}

void Scheduler::Update(double gameNow, double realNow) {
    gameNow_ = gameNow;
    realNow_ = realNow;
    // Taken once for both queues, so a real-time call scheduled by a game-time callback also waits
    // for the next Update.
    const uint64_t limit = nextSeq_;
    RunQueue(gameQueue_, gameNow, limit);
    RunQueue(realQueue_, realNow, limit);
}

void Scheduler::Clear() {
    // Slots are released rather than erased, because their generations must survive to keep old
    // handles stale.
    for (uint32_t i = 0; i < slots_.size(); ++i)
        Release(i);
    gameQueue_.clear();
    realQueue_.clear();
    gameNow_ = 0.0;
    realNow_ = 0.0;
}

}  // namespace engine
