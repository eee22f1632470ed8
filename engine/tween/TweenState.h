#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

// Getter and setter of one tweened value.
template <typename T>
struct TweenAccess {
    std::function<T()> get;
    std::function<void(T)> set;
};

enum class TweenKind : uint8_t { Value, Path, Timer, Sequence };

// A tween or callback placed on a sequence's timeline.
struct SequenceItem {
    double time = 0.0;
    double length = 0.0;
    uint32_t child = UINT32_MAX;  // UINT32_MAX for a callback
    std::function<void()> callback;
};

// The record of one manager slot: settings, callbacks and play state of a tween.
// Internal to the tween module; the manager drives it, handles name it.
class TweenState {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Back to an empty free slot; keeps container capacity.
    void Reset();
    // Reads the start value and fixes the end; nothing after the first call.
    void Startup();
    // Reads the current value now, sets the from value and tweens back to it.
    void ApplyFrom(bool relativeFrom);
    // Sets the value for position `local` seconds into loop `loopIndex`; atEnd
    // tells a zero-length loop's end from its start.
    void ApplyValue(int64_t loopIndex, double local, bool atEnd);
    // Delay plus all loops; infinite loops count once (as inside a sequence).
    double Length() const;
    // Position on Length(), delay included.
    double Position() const;
    bool LinkExpired() const { return hasLink && link.expired(); }
    bool HasAccess() const { return access.index() != 0; }

    TweenKind kind = TweenKind::Value;

    std::variant<std::monostate, TweenAccess<float>, TweenAccess<glm::vec2>, TweenAccess<glm::vec3>,
                 TweenAccess<glm::vec4>>
        access;
    glm::vec4 start{0.f};
    glm::vec4 end{0.f};
    glm::vec4 change{0.f};
    glm::vec4 endSetting{0.f};
    bool relative = false;
    bool snapping = false;
    bool hasStartSetting = false;  // a virtual tween's start is given, not read
    TweenPath path;

    double delay = 0.0;
    double duration = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;

    const void* target = nullptr;
    int id = 0;
    bool realTime = false;
    bool autoKill = true;
    bool hasLink = false;
    std::weak_ptr<const void> link;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::function<void()> action;  // a delayed call's callback, run at each loop end

    bool paused = false;
    bool startupDone = false;
    bool started = false;
    bool complete = false;
    bool delayDone = false;
    double delayElapsed = 0.0;
    int64_t completedLoops = 0;
    double loopPos = 0.0;
    // Bumped by outside jumps (restart), so a running step notices it lost control.
    uint32_t epoch = 0;

    uint32_t parent = kNone;
    std::vector<SequenceItem> items;
    double lastAppendTime = 0.0;
    double sequencePos = -1.0;  // timeline position last applied; -1 before the loop

private:
    glm::vec4 Read() const;
    void Write(const glm::vec4& value) const;
};

}  // namespace engine
