#include "lab/TimelineFile.h"

engine::Result<TimelineFile> TimelineFile::Parse(std::string_view text, bool strict) {
    TimelineFile out;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.empty())
            continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        std::string problem;
        if (!j.is_object())
            problem = "not a JSON object";
        nlohmann::json sample = nlohmann::json::object();
        if (problem.empty())
            for (const char* field : kFields) {
                auto it = j.find(field);
                // Before the player's first coin there is no lowest balance.
                const bool mayBeNull = std::string_view(field) == "min_coins";
                if (it == j.end() || !(it->is_number() || (mayBeNull && it->is_null()))) {
                    problem = std::string("no number '") + field + "'";
                    break;
                }
                sample[field] = *it;
            }
        if (!problem.empty()) {
            if (strict)
                return engine::Error{"line " + std::to_string(lineNo) + ": " + problem};
            continue;
        }
        out.samples.push_back(std::move(sample));
        if (auto e = j.find("end"); e != j.end() && e->is_object()) {
            out.ended = true;
            if (auto f = e->find("features"); f != e->end() && f->is_object())
                out.features = *f;
            if (auto b = e->find("bonus_games"); b != e->end() && b->is_object())
                out.bonusGames = *b;
            if (auto r = e->find("ran_out_at"); r != e->end() && r->is_number())
                out.ranOutAt = *r;
        }
    }
    if (strict && !out.ended)
        return engine::Error{"no closing line"};
    return out;
}
