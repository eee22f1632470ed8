#pragma once

#include <string>

#include "engine/sdk/ad/AdQualitySdk.h"

namespace engine {

// The ad-quality stand-in: it only notes that it was started.
class SimulatedAdQuality final : public AdQualitySdk {
public:
    void Initialize(std::string_view appKey) override;
    bool IsInitialized() const override { return initialized_; }
    int InitializeCalls() const { return calls_; }
    // Whether the last Initialize received `appKey` (the key itself is not
    // handed out).
    bool InitializedWith(std::string_view appKey) const;

private:
    bool initialized_ = false;
    int calls_ = 0;
    std::string appKey_;
};

}  // namespace engine
