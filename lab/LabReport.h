#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

// The balance lab's report: one self-contained HTML page (the charting
// library, the page's script and style and the data inlined) that opens
// offline in any browser.
class LabReport {
public:
    // The page for a lab data object of kind "play" (with a "runs" array),
    // "sweep" (with a "values" array) or
    // "odds" (with a "tables" array); an error says what the data lacks.
    static engine::Result<std::string> Render(const nlohmann::json& data);

    // Writes dir/report.html, creating dir when missing. The page goes to a
    // temporary file renamed into place, so a failure leaves any earlier
    // report as it was; the error says why (bad data, a folder that cannot be
    // created or written).
    static engine::Status Write(const std::filesystem::path& dir, const nlohmann::json& data);
};
