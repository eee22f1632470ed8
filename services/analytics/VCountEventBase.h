#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A milestone counter: when the counted quantity first reaches one of its
// thresholds, the event fxTag + meTag + threshold (5 digits) is tracked once
// per installation, followed by "VCountEvent"; the sent marks live in the
// key-value store under the event names.
class VCountEventBase {
public:
    VCountEventBase() = default;
    VCountEventBase(std::string fx, std::string me) : fxTag(std::move(fx)), meTag(std::move(me)) {}
    virtual ~VCountEventBase() = default;

    void Init() {}
    // Replaces the tag and the thresholds (ascending).
    void updateConfig(const std::string& tag, const std::vector<int32_t>& thresholds);
    // Reports the counted quantity. Walks the thresholds in order and stops at
    // the first one above `a`. Always true.
    bool updateTime(int a);
    std::string getMyTag() const { return fxTag + meTag; }
    // The event name (and mark key) of a threshold.
    std::string EventName(int32_t threshold) const;

    const std::vector<int32_t>& Thresholds() const { return fixTL; }

    std::string playerPrefsTag = "CPE_EVENT";
    std::string fxTag;
    std::string meTag = "VCountEventBase";
    std::vector<int32_t> fixTL;
};
