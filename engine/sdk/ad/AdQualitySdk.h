#pragma once

#include <string_view>

namespace engine {

// The ad-quality SDK that watches the creatives the mediation SDK shows.
class AdQualitySdk {
public:
    virtual ~AdQualitySdk() = default;

    // `appKey` is a secret and is never logged.
    virtual void Initialize(std::string_view appKey) = 0;
    virtual bool IsInitialized() const = 0;
};

}  // namespace engine
