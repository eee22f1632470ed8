#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Every `#include "<folder>/..."` of a source under `folder` that names one
// of `above`, as "file:line: include".
std::vector<std::string> UpwardIncludes(const std::string& folder,
                                        const std::vector<std::string>& above) {
    const fs::path root(COIN_SOURCE_DIR);
    const std::regex include(R"re(^\s*#\s*include\s*"([^/"]+)/)re");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            for (const std::string& a : above)
                if (m[1] == a)
                    found.push_back(fs::relative(entry.path(), root).string() + ":" +
                                    std::to_string(n) + ": " + line);
        }
    }
    return found;
}

// Each layer calls only the layers below it; the build keeps them in
// separate libraries, and this names the include that would go the wrong way.
TEST(LayerIncludesTest, NoLayerIncludesALayerAboveIt) {
    struct Layer {
        const char* folder;
        std::vector<std::string> above;
    };
    const Layer layers[] = {
        {"engine", {"framework", "services", "localisation", "game", "screens", "app", "lab"}},
        {"framework", {"game", "screens", "app", "lab"}},
        {"game", {"screens", "app", "lab"}},
        {"screens", {"app", "lab"}},
        {"lab", {"screens", "app"}},
    };
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.folder);
        const std::vector<std::string> wrong = UpwardIncludes(layer.folder, layer.above);
        std::string list;
        for (const std::string& w : wrong)
            list += "\n  " + w;
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " include(s) the wrong way:" << list;
    }
}

}  // namespace
