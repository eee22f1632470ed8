#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/state/OddsTable.h"
#include "lab/OddsCheck.h"

// `coinpusher-lab odds --draws N --seed S --out DIR`: draws N outcomes from
// every random table of the game through the game's own draw functions,
// compares them with the tables' promised shares and writes DIR/data.json
// and DIR/odds.csv.
class OddsCommand {
public:
    // The whole run is held to this confidence: each outcome's Wilson
    // interval is widened so that a run of correct tables fails at most
    // this rarely, however many outcomes it checks.
    static constexpr double kConfidence = 0.999;

    struct Options {
        int64_t draws = 1000000;
        uint64_t seed = 1;
        std::filesystem::path out;
    };
    // Parses the arguments after "odds"; the error names the bad flag.
    static engine::Result<Options> Parse(const std::vector<std::string>& args);

    // Runs the command: 0 when every table is ok, 1 when one is off (each
    // named on `err`), 2 for bad flags or an output folder that cannot be
    // written (before any draw).
    static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // Main's work after its flags, on `tables`.
    static int Run(const Options& options, const std::vector<OddsTable>& tables, std::ostream& out,
                   std::ostream& err);

    struct Report {
        Options options;
        double z = OddsCheck::kZ;
        int outcomes = 0;
        double wallSeconds = 0.0;
        std::vector<OddsCheck::Table> tables;
        bool ok() const;
    };
    // Seeds the shared generator and checks `tables` in order.
    static Report Check(const std::vector<OddsTable>& tables, const Options& options);
    // The per-outcome z that holds `outcomes` intervals together at kConfidence.
    static double JointZ(int outcomes);

    // data.json and odds.csv in the report's folder.
    static engine::Status Write(const Report& report);
    static std::string Json(const Report& report);
    static std::string Csv(const Report& report);
};
