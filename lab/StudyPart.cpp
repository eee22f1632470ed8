#include "lab/StudyPart.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string HostName() {
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

engine::Result<std::string> ReadFile(const fs::path& path) {
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return engine::Error{std::strerror(errno)};
    std::string text;
    char buf[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        text.append(buf, n);
    if (std::ferror(f.get()))
        return engine::Error{std::strerror(errno)};
    return text;
}

// A part as read, with what the join needs of it.
struct Part {
    fs::path path;
    nlohmann::json data;
    StudyShard shard;
};

bool IsNumber(const nlohmann::json& o, const char* k) {
    return o.contains(k) && o[k].is_number();
}

// Why the run `r` is not one a play writes; empty when it is.
std::string RunDamage(const nlohmann::json& r) {
    if (!r.is_object() || !r.contains("status") || !r["status"].is_string() ||
        !r.contains("samples") || !r["samples"].is_array() || !r.contains("final"))
        return "lacks its status, samples or totals";
    const nlohmann::json& f = r["final"];
    if (f.is_null())
        return "";
    if (!f.is_object())
        return "has totals that are not an object";
    for (const char* k : {"coins", "cash", "level", "dropped", "won", "lost"})
        if (!IsNumber(f, k))
            return std::string("has a total \"") + k + "\" that is not a number";
    return "";
}

// Why `data` is not a whole part; empty when it is one.
std::string Damage(const nlohmann::json& data, StudyShard& shard) {
    if (!data.is_object() || !data.contains("kind") || data["kind"] != "play-part")
        return "it is not a part of a play study (kind \"play-part\")";
    const auto& s = data.find("shard");
    const auto& settings = data.find("settings");
    const auto& runs = data.find("runs");
    if (s == data.end() || !s->is_object() || settings == data.end() || !settings->is_object() ||
        runs == data.end() || !runs->is_array() || !data.contains("game_build"))
        return "it lacks its shard, settings, runs or game build";
    const auto integer = [](const nlohmann::json& o, const char* k) {
        return o.contains(k) && o[k].is_number_integer();
    };
    if (!integer(*s, "index") || !integer(*s, "count") || !integer(*s, "jobs") ||
        !IsNumber(*s, "wall_seconds") || !integer(*settings, "runs") ||
        !settings->contains("seed") || !(*settings)["seed"].is_number_unsigned())
        return "its shard or settings are not numbers";
    if (settings->contains("game_settings") && !(*settings)["game_settings"].is_object())
        return "its game settings are not an object";
    shard.index = (*s)["index"].get<int>();
    shard.count = (*s)["count"].get<int>();
    const int total = (*settings)["runs"].get<int>();
    if (shard.count < 1 || shard.index < 1 || shard.index > shard.count || total < 1)
        return "its shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count) +
               " is not one";
    const StudyShard::Games games = shard.GamesOf(total);
    if (runs->size() != games.count)
        return "it holds " + std::to_string(runs->size()) + " games where its shard has " +
               std::to_string(games.count);
    const uint64_t seed = (*settings)["seed"].get<uint64_t>() + games.first;
    for (size_t i = 0; i < runs->size(); ++i) {
        const nlohmann::json& r = (*runs)[i];
        if (!r.is_object() || !r.contains("seed") || r["seed"] != seed + i)
            return "its game " + std::to_string(i + 1) + " is not seed " + std::to_string(seed + i);
        if (std::string why = RunDamage(r); !why.empty())
            return "its game of seed " + std::to_string(seed + i) + " " + why;
    }
    return "";
}

// How two sets of fields differ, each named with `prefix`; empty when alike.
std::string FieldDifference(const nlohmann::json& a, const nlohmann::json& b,
                            const std::string& prefix) {
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()) || b[it.key()] != it.value())
            return prefix + it.key() + " " + (b.contains(it.key()) ? b[it.key()].dump() : "unset") +
                   " vs " + it.value().dump();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            return prefix + it.key() + " " + it.value().dump() + " vs unset";
    return "";
}

// How two parts' studies differ; empty when they are one study. The jobs and
// where the game lay differ from machine to machine and change no game; the
// games' settings (play --set) are part of the study, each named on its own.
std::string Difference(const nlohmann::json& a, const nlohmann::json& b) {
    if (a["game_build"] != b["game_build"])
        return "game build " + b["game_build"].dump() + " vs " + a["game_build"].dump();
    if (a["version"] != b["version"])
        return "version " + b["version"].dump() + " vs " + a["version"].dump();
    if (a["shard"]["count"] != b["shard"]["count"])
        return "shard count " + b["shard"]["count"].dump() + " vs " + a["shard"]["count"].dump();
    nlohmann::json sa = a["settings"], sb = b["settings"];
    const auto gameSettings = [](nlohmann::json& settings) {
        nlohmann::json set = settings.value("game_settings", nlohmann::json::object());
        settings.erase("game_settings");
        return set;
    };
    const nlohmann::json ga = gameSettings(sa), gb = gameSettings(sb);
    for (const char* k : {"jobs", "game"}) {
        sa.erase(k);
        sb.erase(k);
    }
    if (std::string d = FieldDifference(sa, sb, ""); !d.empty())
        return d;
    return FieldDifference(ga, gb, "game setting ");
}

}  // namespace

nlohmann::json StudyPart::Build(nlohmann::json shardData, const StudyShard& shard,
                                const std::string& gameBuild) {
    const StudyShard::Games games = shard.GamesOf(shardData["settings"]["runs"].get<int>());
    const uint64_t seed = shardData["settings"]["seed"].get<uint64_t>() + games.first;
    shardData["kind"] = "play-part";
    shardData["game_build"] = gameBuild;
    shardData["shard"] = {{"index", shard.index},
                          {"count", shard.count},
                          {"first_seed", seed},
                          {"last_seed", seed + games.count - 1},
                          {"jobs", shardData["settings"]["jobs"]},
                          {"wall_seconds", shardData["wall_seconds"]},
                          {"host", HostName()}};
    return shardData;
}

engine::Result<std::string> StudyPart::GameBuild(const std::string& path) {
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return engine::Error{"cannot read the game " + path + ": " + std::strerror(errno)};
    // FNV-1a over the bytes: a build, not a secret.
    uint64_t hash = 1469598103934665603ull;
    uint64_t size = 0;
    unsigned char buf[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        size += n;
        for (size_t i = 0; i < n; ++i)
            hash = (hash ^ buf[i]) * 1099511628211ull;
    }
    if (std::ferror(f.get()))
        return engine::Error{"cannot read the game " + path + ": " + std::strerror(errno)};
    char text[64];
    std::snprintf(text, sizeof text, "%llu-%016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(hash));
    return std::string(text);
}

engine::Result<nlohmann::json> StudyPart::Merge(const std::vector<fs::path>& paths) {
    std::vector<std::string> faults;
    std::vector<Part> parts;
    // Files that could not be read, by the shard their name says they hold.
    std::map<int, std::string> unread;
    for (const fs::path& path : paths) {
        std::string why;
        if (auto text = ReadFile(path); !text) {
            why = path.string() + " cannot be read: " + text.error().message;
        } else {
            Part p{path, nlohmann::json::parse(text.value(), nullptr, false), {}};
            if (p.data.is_discarded()) {
                why = path.string() + " is damaged: it is not JSON";
            } else if (std::string damage = Damage(p.data, p.shard); !damage.empty()) {
                why = path.string() + " is damaged: " + damage;
            } else {
                parts.push_back(std::move(p));
                continue;
            }
        }
        StudyShard named;
        if (StudyShard::FromPartName(path.filename().string(), named))
            unread[named.index] = why;
        else
            faults.push_back(why);
    }
    if (parts.empty()) {
        for (const auto& [index, why] : unread)
            faults.push_back(why);
        if (faults.empty())
            faults.push_back("no parts given");
        std::string text;
        for (const std::string& f : faults)
            text += (text.empty() ? "" : "\n") + f;
        return engine::Error{text};
    }

    const Part& first = parts.front();
    const int count = first.shard.count;
    const int runs = first.data["settings"]["runs"].get<int>();
    const uint64_t seed = first.data["settings"]["seed"].get<uint64_t>();
    std::vector<Part*> byShard(static_cast<size_t>(count) + 1, nullptr);
    for (Part& p : parts) {
        if (std::string d = Difference(first.data, p.data); !d.empty()) {
            faults.push_back(p.path.string() + " is of another study than " + first.path.string() +
                             ": " + d);
            continue;
        }
        Part*& slot = byShard[static_cast<size_t>(p.shard.index)];
        if (slot) {
            faults.push_back(p.shard.Describe(seed, runs) +
                             " is given twice: " + slot->path.string() + " and " + p.path.string());
            continue;
        }
        slot = &p;
    }
    for (int k = 1; k <= count; ++k) {
        if (byShard[static_cast<size_t>(k)])
            continue;
        const StudyShard shard{k, count};
        const auto why = unread.find(k);
        faults.push_back(shard.Describe(seed, runs) + " is missing: " +
                         (why != unread.end() ? why->second : "no part of it given"));
    }
    for (const auto& [index, why] : unread)
        if (index > count || byShard[static_cast<size_t>(index)])
            faults.push_back(why);
    if (!faults.empty()) {
        std::string text;
        for (const std::string& f : faults)
            text += (text.empty() ? "" : "\n") + f;
        return engine::Error{text};
    }

    nlohmann::json data = nlohmann::json::object();
    for (auto it = first.data.begin(); it != first.data.end(); ++it)
        if (it.key() != "runs" && it.key() != "shard" && it.key() != "game_build")
            data[it.key()] = it.value();
    data["kind"] = "play";
    nlohmann::json all = nlohmann::json::array();
    nlohmann::json shards = nlohmann::json::array();
    int jobs = 0;
    double wall = 0.0;
    for (int k = 1; k <= count; ++k) {
        Part& p = *byShard[static_cast<size_t>(k)];
        for (nlohmann::json& r : p.data["runs"])
            all.push_back(std::move(r));
        nlohmann::json s = p.data["shard"];
        s["part"] = p.path.filename().string();
        jobs += s["jobs"].get<int>();
        wall = std::max(wall, s["wall_seconds"].get<double>());
        shards.push_back(std::move(s));
    }
    data["runs"] = std::move(all);
    data["settings"]["jobs"] = jobs;
    // The shards ran side by side: the study took as long as its slowest.
    data["wall_seconds"] = wall;
    data["shards"] = std::move(shards);
    return data;
}
