#include "lab/StudyShard.h"

#include "engine/core/ParseNumber.h"

namespace {

constexpr int kMaxShards = 100000;

}  // namespace

StudyShard::Games StudyShard::GamesOf(int runs) const {
    const auto n = static_cast<size_t>(runs);
    const size_t first = n * static_cast<size_t>(index - 1) / static_cast<size_t>(count);
    const size_t end = n * static_cast<size_t>(index) / static_cast<size_t>(count);
    return {first, end - first};
}

std::string StudyShard::Describe(uint64_t seed, int runs) const {
    const Games g = GamesOf(runs);
    std::string text = "shard " + std::to_string(index) + "/" + std::to_string(count);
    if (g.count == 0)
        return text + " (no games)";
    return text + " (seeds " + std::to_string(seed + g.first) + " to " +
           std::to_string(seed + g.first + g.count - 1) + ")";
}

std::string StudyShard::PartName() const {
    return "part-" + std::to_string(index) + "-of-" + std::to_string(count) + ".json";
}

engine::Result<StudyShard> StudyShard::Parse(const std::string& text) {
    const size_t slash = text.find('/');
    StudyShard s;
    if (slash == std::string::npos ||
        !engine::ParseNumber(std::string_view(text).substr(0, slash), s.index) ||
        !engine::ParseNumber(std::string_view(text).substr(slash + 1), s.count))
        return engine::Error{"--shard needs K/N, such as 2/3, got '" + text + "'"};
    if (s.count < 1 || s.count > kMaxShards || s.index < 1 || s.index > s.count)
        return engine::Error{"--shard K/N needs 1 <= K <= N <= 100000, got '" + text + "'"};
    return s;
}

bool StudyShard::FromPartName(const std::string& name, StudyShard& out) {
    const std::string head = "part-", mid = "-of-", tail = ".json";
    if (name.size() <= head.size() + mid.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string body = name.substr(head.size(), name.size() - head.size() - tail.size());
    const size_t m = body.find(mid);
    if (m == std::string::npos)
        return false;
    auto parsed = Parse(body.substr(0, m) + "/" + body.substr(m + mid.size()));
    if (!parsed)
        return false;
    out = parsed.value();
    return true;
}
