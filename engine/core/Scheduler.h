#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SlotTable.h"

namespace engine {

enum class TimeBase { Game, Real };

class Scheduler;

// A pending delayed call. Knows when its call has run or was cancelled; a
// stale handle never touches a newer call.
class ScheduledCall {
public:
    ScheduledCall() = default;
    bool IsPending() const;
    // Cancels the call if it is still pending; harmless otherwise.
    void Cancel();

private:
    friend class Scheduler;
    ScheduledCall(Scheduler* owner, uint32_t slot, uint32_t generation)
        : owner_(owner), slot_(slot), generation_(generation) {}
    Scheduler* owner_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// Delayed calls on the main thread, in game or real time. A call never runs
// inside the call that scheduled it: a delay of 0 or less runs on the next
// Update. Due calls run in order of due time, then of scheduling.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler the main loop drives.
    static Scheduler& Main();

    // Calls `fn` once after `delay` seconds. `owner` and `name` (optional)
    // let a component cancel its calls by name, as named invocations do.
    ScheduledCall Schedule(float delay, std::function<void()> fn, TimeBase base = TimeBase::Game,
                           const void* owner = nullptr, std::string name = {});
    // Calls `fn` after `delay` and then every `interval` seconds until cancelled.
    ScheduledCall ScheduleRepeating(float delay, float interval, std::function<void()> fn,
                                    TimeBase base = TimeBase::Game, const void* owner = nullptr,
                                    std::string name = {});

    // Cancels every pending call of `owner` named `name` (all names if empty).
    void Cancel(const void* owner, const std::string& name = {});
    bool IsPending(const void* owner, const std::string& name = {}) const;

    // Sets the clock readings that new calls count from, without running
    // anything; the main loop calls it at the start of each frame.
    void SetNow(double gameNow, double realNow) {
        gameNow_ = gameNow;
        realNow_ = realNow;
    }
    // Runs every call due at the given clock readings.
    void Update(double gameNow, double realNow);
    // Drops every pending call and sets the clock readings back to zero.
    void Clear();

    size_t PendingCount() const { return pending_; }
    double Now(TimeBase base) const { return base == TimeBase::Game ? gameNow_ : realNow_; }

private:
    friend class ScheduledCall;
    struct Slot {
        std::function<void()> fn;
        const void* owner = nullptr;
        std::string name;
        double interval = -1.0;
        TimeBase base = TimeBase::Game;
    };
    struct QueueItem {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
    };
    struct Later {
        bool operator()(const QueueItem& a, const QueueItem& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    ScheduledCall Add(double delay, double interval, std::function<void()> fn, TimeBase base,
                      const void* owner, std::string name);
    void Release(uint32_t slot);
    bool Live(uint32_t slot, uint32_t generation) const;
    void RunQueue(std::vector<QueueItem>& queue, double now, uint64_t seqLimit);

    SlotTable<Slot> slots_;
    std::vector<QueueItem> gameQueue_;
    std::vector<QueueItem> realQueue_;
    uint64_t nextSeq_ = 0;
    size_t pending_ = 0;
    double gameNow_ = 0.0;
    double realNow_ = 0.0;
};

}  // namespace engine
