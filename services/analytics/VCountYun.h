#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "services/analytics/VCountBean.h"

// Applies the downloaded count-event configuration ("CountEvent.txt").
class VCountYun {
public:
    static VCountYun& Instance();

    // Deciphers and parses an enciphered JSON array of {MeTag, FixTL}; the
    // last "v_count_level_" entry configures VLevelTotal; then the received
    // text is cached. Error, with nothing applied nor cached, when the text
    // does not decipher or parse (the download then ends without a retry).
    engine::Status UpdateConfig(std::string_view adConfigStr);

    // The document's entries; Error for text that is not such an array.
    static engine::Result<std::vector<VCountBean>> Parse(std::string_view json);

private:
    VCountYun() = default;
};
