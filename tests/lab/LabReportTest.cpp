#include "lab/LabReport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lab/LabFixtures.h"
#include "lab/PlayFigures.h"
#include "support/TempFolder.h"

namespace {

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// The JSON the page reads back, as the browser's JSON.parse would.
nlohmann::json EmbeddedData(const std::string& page, const std::string& id = "lab-data") {
    const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
    const size_t from = page.find(open);
    EXPECT_NE(from, std::string::npos);
    const size_t start = from + open.size();
    const size_t end = page.find("</script>", start);
    return nlohmann::json::parse(page.substr(start, end - start));
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order, so names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(LabReportTest, WritesOneSelfContainedPageHoldingTheData) {
    TempFolder tmp;
    for (const char* name : {"play.json", "odds.json"}) {
        SCOPED_TRACE(name);
        const nlohmann::json data = LabFixture(name);
        // Neither "play" nor "play/nested" exists yet, so Write has to create the parent folders
        // as well.
        const std::string dir = tmp.Path(data["kind"].get<std::string>() + "/nested");
        ASSERT_TRUE(LabReport::Write(dir, data)) << "folder " << dir;

        // Also shows that no helper or temporary file stays beside the page.
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"report.html"});
        const std::string page = ReadWhole(dir + "/report.html");
        EXPECT_EQ(EmbeddedData(page), data);
        EXPECT_NE(page.find("Chart.js v4"), std::string::npos) << "the library is inlined";
        EXPECT_NE(page.find("function renderOdds"), std::string::npos)
            << "the page's script is inlined";
        EXPECT_NE(page.find("--page: #f3f5f9"), std::string::npos) << "the page's style is inlined";
        // Nothing is loaded from elsewhere: no script, style sheet or image by address.
        EXPECT_EQ(Count(page, "<script src"), 0u);
        EXPECT_EQ(Count(page, "<link"), 0u);
        EXPECT_EQ(Count(page, "<img"), 0u);
        EXPECT_EQ(Count(page, "@@"), 0u) << "every template mark is filled";
    }
}

// The economy's figures are worked out when the page is written, so a report
// written again from older data shows them too.
TEST(LabReportTest, APlayPageCarriesTheFiguresOfItsData) {
    const nlohmann::json play = LabFixture("play.json");
    const std::string page = LabReport::Render(play).value();
    const nlohmann::json figures = EmbeddedData(page, "lab-figures");
    EXPECT_EQ(figures, PlayFigures::Of(play));
    EXPECT_EQ(figures["games"], 7) << "the crashed run is left out";
    EXPECT_EQ(figures["spans"].size(), 2u);
    EXPECT_TRUE(
        EmbeddedData(LabReport::Render(LabFixture("odds.json")).value(), "lab-figures").is_null());
}

// Run output is whatever a crashed game printed: markup that would close the
// data's script, and bytes that are not UTF-8.
TEST(LabReportTest, RunOutputCannotBreakOutOfThePage) {
    nlohmann::json data = LabFixture("play.json");
    // The two bytes at the end can't occur in UTF-8. Each one should come back as the replacement
    // character, EF BF BD, while the markup around them comes back unchanged, which means it is
    // escaped and not removed.
    const std::string hostile = "</script><script>alert(1)</script><!-- \xff\xfe end";
    data["runs"][0]["last_output"] = hostile;
    const engine::Result<std::string> page = LabReport::Render(data);
    ASSERT_TRUE(page) << page.error().message;

    const std::string clean = LabReport::Render(LabFixture("play.json")).value();
    // The page has script tags of its own, so the counts are compared with those of the same
    // report without the hostile text.
    EXPECT_EQ(Count(page.value(), "</script"), Count(clean, "</script"));
    EXPECT_EQ(Count(page.value(), "<!--"), Count(clean, "<!--"));
    const nlohmann::json back = EmbeddedData(page.value());
    EXPECT_EQ(back["runs"][0]["last_output"],
              "</script><script>alert(1)</script><!-- \xEF\xBF\xBD\xEF\xBF\xBD end");
}

TEST(LabReportTest, RefusesDataThatIsNotAPlayOrOddsObjectAndKeepsTheEarlierReport) {
    TempFolder tmp;
    ASSERT_TRUE(LabReport::Write(tmp.Path(), LabFixture("odds.json")));
    const std::string earlier = ReadWhole(tmp.Path("report.html"));

    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"runs": []})", "no \"kind\""},
        {R"({"kind": 3, "runs": []})", "no \"kind\""},
        {R"({"kind": "plays", "runs": []})", "\"plays\" is not"},
        {R"({"kind": "play"})", "no \"runs\" list"},
        {R"({"kind": "play", "runs": {}})", "no \"runs\" list"},
        {R"({"kind": "odds", "runs": []})", "no \"tables\" list"},
        {R"({"kind": "sweep", "runs": []})", "no \"values\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const engine::Status s = LabReport::Write(tmp.Path(), nlohmann::json::parse(c.json));
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().message.find(c.why), std::string::npos) << s.error().message;
    }
    EXPECT_EQ(ReadWhole(tmp.Path("report.html")), earlier);
    EXPECT_EQ(FilesIn(tmp.Path()), std::vector<std::string>{"report.html"});
}

TEST(LabReportTest, AFolderThatCannotBeWrittenSaysWhyAndLeavesNoPartialPage) {
    TempFolder tmp;
    std::ofstream(tmp.Path("a-file")) << "x";
    // The page is written in full before the rename that fails here.
    std::filesystem::create_directories(tmp.Path("taken/report.html/held"));
    const nlohmann::json data = LabFixture("odds.json");

    struct Case {
        std::string dir;
        std::string why;
    };
    // A regular file stands where a folder is needed, either as the folder itself or as its
    // parent. In "taken" the folder is fine, but report.html is a directory that isn't empty, so a
    // file can't be renamed onto it.
    std::vector<Case> cases = {
        {tmp.Path("a-file"), "cannot create the report folder"},
        {tmp.Path("a-file/inside"), "cannot create the report folder"},
        {tmp.Path("taken"), "cannot write " + tmp.Path("taken/report.html")},
    };
    // Root writes into read-only folders, so that case only means something
    // for other users.
    std::filesystem::create_directory(tmp.Path("read-only"));
    // Read and execute without write: the folder can be listed, but nothing can be created in it.
    std::filesystem::permissions(tmp.Path("read-only"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    if (::geteuid() != 0)
        cases.push_back({tmp.Path("read-only"), "Permission denied"});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        const engine::Status s = LabReport::Write(c.dir, data);
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().message.find(c.why), std::string::npos) << s.error().message;
        EXPECT_NE(s.error().message.find(tmp.Path()), std::string::npos) << "names the folder";
    }
    // Holds for root as well, since nothing is then written to this folder at all.
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path("read-only")));
    // The one name left is the directory made above; a page left over from the failed rename would
    // be a second.
    EXPECT_EQ(FilesIn(tmp.Path("taken")), std::vector<std::string>{"report.html"});
    // Write permission comes back before tmp goes away, as files in a read-only folder could not
    // be deleted.
    std::filesystem::permissions(tmp.Path("read-only"), std::filesystem::perms::owner_all);
}
