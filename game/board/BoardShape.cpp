#include "game/board/BoardShape.h"

#include <cstdio>
#include <set>

#include "engine/core/Log.h"
#include "services/core/GameSettings.h"

const std::vector<BoardShape::Parameter>& BoardShape::Parameters() {
    // The rails may reach from the scraper's face (nothing in front of it
    // held) to the front edge (gutters closed); from the floor to the height
    // of the rising side walls.
    static const std::vector<Parameter> params = {
        {"board_side_rail_front_z", &BoardShape::sideRailFrontZ, -12.5f, BoardLayout::kFrontZ,
         "where the side rails end towards the front edge (world z)"},
        {"board_side_rail_top_y", &BoardShape::sideRailTopY, BoardLayout::kFloorTopY, 3.f,
         "the side rails' top (world y; the tray's surface is at -0.28)"},
        // The coin bag drops coins out to x -16, and the gutters need room
        // inside the glass.
        {"board_half_width", &BoardShape::halfWidth, 2.6f, 4.5f,
         "half the tray's width about its centre line x -14"},
    };
    return params;
}

BoardShape BoardShape::FromSettings(const GameSettings& settings,
                                    std::vector<std::string>* problems) {
    BoardShape shape;
    for (const Parameter& p : Parameters()) {
        const double v = settings.Number(p.key);
        if (v >= p.lo && v <= p.hi) {
            shape.*p.field = static_cast<float>(v);
        } else if (problems) {
            char line[200];
            std::snprintf(line, sizeof line, "setting '%.*s' must be from %g to %g; using %g",
                          static_cast<int>(p.key.size()), p.key.data(), p.lo, p.hi,
                          static_cast<double>(shape.*p.field));
            problems->push_back(line);
        }
    }
    return shape;
}

BoardShape BoardShape::Current() {
    std::vector<std::string> problems;
    BoardShape shape = FromSettings(GameSettings::Current(), &problems);
    static std::set<std::string> logged;
    for (const std::string& p : problems)
        if (logged.insert(p).second)
            engine::Log::Warning(p);
    return shape;
}
