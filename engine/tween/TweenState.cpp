#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TweenState::Reset() {
    kind = TweenKind::Value;
    access = std::monostate{};
    start = end = change = endSetting = glm::vec4(0.f);
    relative = snapping = hasStartSetting = false;
    path.Clear();
    delay = duration = 0.0;
    loops = 1;
    loopType = LoopType::Restart;
    ease = Ease::OutQuad;
    target = nullptr;
    id = 0;
    realTime = false;
    autoKill = true;
    hasLink = false;
    link.reset();
    onStart = onUpdate = onStepComplete = onComplete = onKill = action = nullptr;
    paused = startupDone = started = complete = delayDone = false;
    delayElapsed = 0.0;
    completedLoops = 0;
    loopPos = 0.0;
    epoch = 0;
    parent = kNone;
    items.clear();
    lastAppendTime = 0.0;
    sequencePos = -1.0;
}

glm::vec4 TweenState::Read() const {
    // The case numbers are the variant's alternative indices, 1 for float up to 4 for vec4. No
    // accessor or an empty getter reads as zero.
    switch (access.index()) {
        case 1:
            if (const auto& a = std::get<1>(access); a.get)
                return glm::vec4(a.get(), 0.f, 0.f, 0.f);
            break;
        case 2:
            if (const auto& a = std::get<2>(access); a.get)
                return glm::vec4(a.get(), 0.f, 0.f);
            break;
        case 3:
            if (const auto& a = std::get<3>(access); a.get)
                return glm::vec4(a.get(), 0.f);
            break;
        case 4:
            if (const auto& a = std::get<4>(access); a.get)
                return a.get();
            break;
        default:
            break;
    }
    return glm::vec4(0.f);
}

void TweenState::Write(const glm::vec4& value) const {
    switch (access.index()) {
        case 1:
            if (const auto& a = std::get<1>(access); a.set)
                a.set(value.x);
            break;
        case 2:
            if (const auto& a = std::get<2>(access); a.set)
                a.set(glm::vec2(value));
            break;
        case 3:
            if (const auto& a = std::get<3>(access); a.set)
                a.set(glm::vec3(value));
            break;
        case 4:
            if (const auto& a = std::get<4>(access); a.set)
                a.set(value);
            break;
        default:
            break;
    }
}

void TweenState::Startup() {
    if (startupDone)
        return;
    startupDone = true;
    switch (kind) {
        case TweenKind::Value:
            if (!hasStartSetting)
                start = Read();
            // From a start of 3, a setting of 2 ends at 5 when relative and at 2 when absolute.
            end = relative ? start + endSetting : endSetting;
            change = end - start;
            break;
        case TweenKind::Path:
            start = Read();
            break;
        case TweenKind::Sequence:
            // The stable sort keeps items placed at the same time in their list order.
            std::stable_sort(
                items.begin(), items.end(),
                [](const SequenceItem& a, const SequenceItem& b) { return a.time < b.time; });
            break;
        case TweenKind::Timer:
            break;
    }
}

void TweenState::ApplyFrom(bool relativeFrom) {
    const glm::vec4 current = Read();
    // With a current value of 10 and a relative setting of -4, the tween runs from 6 back to 10.
    start = relativeFrom ? current + endSetting : endSetting;
    end = current;
    change = end - start;
    startupDone = true;
    Write(start);
}

void TweenState::ApplyValue(int64_t loopIndex, double local, bool atEnd) {
    if (kind != TweenKind::Value && kind != TweenKind::Path)
        return;
    double frac = duration > 0.0 ? local / duration : (atEnd ? 1.0 : 0.0);
    // Odd yoyo loops run backwards: a quarter of the way into loop 1 samples the curve at 0.75.
    if (loopType == LoopType::Yoyo && (loopIndex % 2) != 0)
        frac = 1.0 - frac;
    if (kind == TweenKind::Path) {
        glm::vec3 offset = path.OffsetAt(frac * duration, ease);
        // Rounds the offset alone, so a fractional start keeps its fraction.
        if (snapping)
            offset = glm::vec3(std::round(offset.x), std::round(offset.y), std::round(offset.z));
        Write(glm::vec4(glm::vec3(start) + offset, 0.f));
        return;
    }
    const float e = Evaluate(ease, static_cast<float>(frac));
    const bool incremental = loopType == LoopType::Incremental && loopIndex > 0;
    // With start 0 and change 5, loop 2 runs from 10 to 15.
    const glm::vec4 base = incremental ? start + change * static_cast<float>(loopIndex) : start;
    if (e == 0.f)
        Write(base);
    else if (e == 1.f && !incremental)
        Write(end);
    else
        Write(base + change * e);
}

double TweenState::Length() const {
    return delay + duration * static_cast<double>(loops < 1 ? 1 : loops);
}

double TweenState::Position() const {
    // Once the delay is done it counts in full, whatever delayElapsed holds.
    const double waited = delayDone ? delay : std::min(delayElapsed, delay);
    return waited + static_cast<double>(completedLoops) * duration + loopPos;
}

}  // namespace engine
