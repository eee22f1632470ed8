#include "lab/PlayResults.h"

#include <nlohmann/json.hpp>

#include "lab/LabReport.h"
#include "lab/OutputFolder.h"
#include "lab/PlayData.h"

engine::Status PlayResults::Write(const std::filesystem::path& dir, const nlohmann::json& data) {
    engine::Result<std::string> page = LabReport::Render(data);
    if (!page)
        return page.error();
    return OutputFolder::WriteAll(dir, {{"data.json", data.dump()},
                                        {"runs.csv", PlayData::RunsCsv(data)},
                                        {"samples.csv", PlayData::SamplesCsv(data)},
                                        {"report.html", std::move(page).value()}});
}
