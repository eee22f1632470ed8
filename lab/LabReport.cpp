#include "lab/LabReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "lab/LabReportAssets.h"
#include "lab/PlayFigures.h"

using engine::Error;
using engine::Result;
using engine::Status;

namespace {

// JSON inside <script> must not hold "</script" or "<!--"; '<' only occurs in
// strings, where \u003c reads back as the same character.
std::string EmbeddableJson(const nlohmann::json& data) {
    // Run output is whatever a process printed: bytes that are not UTF-8
    // become U+FFFD instead of failing the whole report.
    const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

// Fills the template's @@NAME@@ marks; inserted text is not searched again.
std::string FillTemplate(std::string_view page,
                         const std::map<std::string, std::string_view>& parts) {
    // An estimate that counts each part once; a part used more often only costs a reallocation.
    size_t size = page.size();
    for (const auto& [name, text] : parts)
        size += text.size();
    std::string out;
    out.reserve(size);
    size_t pos = 0;
    while (pos < page.size()) {
        const size_t open = page.find("@@", pos);
        // With no opening mark, npos is passed on, so a missing open and a missing close both end
        // in copying the rest as it is.
        const size_t close = open == std::string_view::npos ? open : page.find("@@", open + 2);
        if (close == std::string_view::npos) {
            out.append(page.substr(pos));
            break;
        }
        const auto part = parts.find(std::string(page.substr(open + 2, close - open - 2)));
        // An unknown name is kept as text, and the search resumes right after its opening mark,
        // because its closing mark may open the next one. In "a@@X@@TITLE@@" with X unknown, "a@@"
        // is copied first, then "X" and the title.
        if (part == parts.end()) {
            out.append(page.substr(pos, open + 2 - pos));
            pos = open + 2;
            continue;
        }
        out.append(page.substr(pos, open - pos));
        out.append(part->second);
        pos = close + 2;
    }
    return out;
}

std::string Why(int err) {
    return std::strerror(err);
}

}  // namespace

Result<std::string> LabReport::Render(const nlohmann::json& data) {
    if (!data.is_object())
        return Error{"the lab data is not a JSON object"};
    const auto kind = data.find("kind");
    if (kind == data.end() || !kind->is_string())
        return Error{"the lab data has no \"kind\" (\"play\", \"sweep\" or \"odds\")"};
    std::string title;
    // A play study's figures are worked out here, so every report of its
    // data (merged, or written again by the report tool) shows them.
    nlohmann::json figures = nullptr;
    if (*kind == "play") {
        if (!data.contains("runs") || !data["runs"].is_array())
            return Error{"the play data has no \"runs\" list"};
        title = "Balance lab: play";
        figures = PlayFigures::Of(data);
    } else if (*kind == "sweep") {
        if (!data.contains("values") || !data["values"].is_array())
            return Error{"the sweep data has no \"values\" list"};
        title = "Balance lab: sweep";
    } else if (*kind == "odds") {
        if (!data.contains("tables") || !data["tables"].is_array())
            return Error{"the odds data has no \"tables\" list"};
        title = "Balance lab: odds";
    } else {
        return Error{"the lab data's kind \"" + kind->get<std::string>() +
                     "\" is not \"play\", \"sweep\" or \"odds\""};
    }
    const std::string json = EmbeddableJson(data);
    const std::string figuresJson = EmbeddableJson(figures);
    namespace assets = lab::report_assets;
    return FillTemplate(assets::kPageHtml, {{"TITLE", title},
                                            {"STYLE", assets::kPageCss},
                                            {"DATA", json},
                                            {"FIGURES", figuresJson},
                                            {"CHARTJS", assets::kChartJs},
                                            {"SCRIPT", assets::kPageJs}});
}

Status LabReport::Write(const std::filesystem::path& dir, const nlohmann::json& data) {
    Result<std::string> page = Render(data);
    if (!page)
        return page.error();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return Error{"cannot create the report folder " + dir.string() + ": " + ec.message()};

    // The process id separates processes and the counter separates calls within one, giving names
    // such as ".report.html.1234-0.part". The file sits in the target folder so that the rename
    // stays within one file system.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path = dir / "report.html";
    const std::filesystem::path temp = dir / (".report.html." + std::to_string(::getpid()) + "-" +
                                              std::to_string(counter++) + ".part");
    // O_EXCL refuses a name that already exists instead of writing into another writer's file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Error{"cannot write the report in " + dir.string() + ": " + Why(errno)};
    int err = 0;
    std::string_view rest = page.value();
    while (!rest.empty() && err == 0) {
        // One write may take only part of the page; the loop goes on with what remains.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        else
            rest.remove_prefix(static_cast<size_t>(n));
    }
    // The data is forced to disk before the rename, so that a crash cannot leave the final name on
    // a half-stored page.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // The descriptor is closed even after a failure, but its error counts only when nothing failed
    // earlier.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        // The message uses the saved err, since unlink may have changed errno.
        return Error{"cannot write " + path.string() + ": " + Why(err)};
    }
    return Status::Ok();
}
