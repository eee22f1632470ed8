#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SlotTable.h"

namespace engine {

// A started routine. Knows when the routine has ended or been stopped; a default
// id names no routine.
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const RoutineId&) const = default;
};

// Owns started routines and resumes each when its wait is over. Routines are
// grouped by an owner key so that an object going inactive stops its own.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // The runner the main loop drives.
    static RoutineRunner& Main();

    // Runs `routine` up to its first wait and keeps it if it has not ended.
    // An empty routine returns an id that is never running.
    RoutineId Start(Routine routine, const void* owner = nullptr);
    bool IsRunning(RoutineId id) const;
    // Stops a routine; its frame is destroyed (a routine stopping itself ends
    // at its next suspension).
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    // Stops every routine and sets the clock readings back to zero.
    void Clear();

    // Resumes every routine whose wait is over at these clock readings, in the order the
    // routines were started.
    void Update(double gameNow, double realNow, int64_t frame);

    size_t Count() const { return live_; }
    double GameNow() const { return gameNow_; }
    double RealNow() const { return realNow_; }
    int64_t Frame() const { return frame_; }
    void SetNow(double gameNow, double realNow, int64_t frame) {
        gameNow_ = gameNow;
        realNow_ = realNow;
        frame_ = frame;
    }

private:
    struct Slot {
        Routine::Handle handle;
        const void* owner = nullptr;
        bool running = false;
        bool stopRequested = false;
    };
    struct Started {
        uint32_t slot = 0;
        uint32_t generation = 0;
    };
    bool Ready(const RoutineWait& wait) const;
    void Resume(uint32_t index);
    void Finish(uint32_t index);
    bool Ended(const Started& started) const;
    void ForgetEnded();

    SlotTable<Slot> slots_;  // a slot is live exactly while its handle is set
    // Routines in the order they were started, ended ones until the next ForgetEnded. Slots
    // are reused in whatever order routines end, and a routine waiting on the network ends
    // when the reply comes, so resuming by slot would order the game's own routines by when
    // replies happened to arrive.
    std::vector<Started> order_;
    bool updating_ = false;
    size_t live_ = 0;
    double gameNow_ = 0.0;
    double realNow_ = 0.0;
    int64_t frame_ = 0;
};

}  // namespace engine
