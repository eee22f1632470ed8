#include "lab/OddsCommand.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/ParseNumber.h"
#include "engine/core/Random.h"
#include "game/rules/OddsTables.h"
#include "lab/LabReport.h"
#include "lab/OutputFolder.h"

namespace fs = std::filesystem;

namespace {

// A field is quoted only when it holds a comma, a quote or a newline, and inner quotes are
// doubled: a "b" becomes "a ""b""".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Ten significant digits instead of the stream's default six, so that small differences between
// shares stay visible.
std::string Number(double v) {
    std::ostringstream o;
    o.precision(10);
    o << v;
    return o.str();
}

}  // namespace

engine::Result<OddsCommand::Options> OddsCommand::Parse(const std::vector<std::string>& args) {
    Options o;
    bool haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag != "--draws" && flag != "--seed" && flag != "--out")
            return engine::Error{"unknown flag " + flag};
        if (i + 1 >= args.size())
            return engine::Error{flag + " needs a value"};
        // This steps onto the value, and the loop's own step then moves to the next flag. A flag
        // given twice keeps its last value.
        const std::string& value = args[++i];
        if (flag == "--draws") {
            if (!engine::ParseNumber(value, o.draws) || o.draws < 1)
                return engine::Error{"--draws wants a whole number of at least 1, not \"" + value +
                                     "\""};
        } else if (flag == "--seed") {
            if (!engine::ParseNumber(value, o.seed))
                return engine::Error{"--seed wants a whole number of 0 or more, not \"" + value +
                                     "\""};
        } else {
            if (value.empty())
                return engine::Error{"--out wants a folder"};
            o.out = value;
            haveOut = true;
        }
    }
    if (!haveOut)
        return engine::Error{"--out DIR is required"};
    return o;
}

// Finds z by bisection. erfc(z / sqrt(2)) is the two-sided tail of the normal distribution and
// falls as z grows, so a tail still above alpha moves the lower end up. One outcome gives alpha
// 0.001 and z of about 3.29; ten give 0.0001 and about 3.89. Zero outcomes count as one, which
// avoids dividing by zero.
double OddsCommand::JointZ(int outcomes) {
    // Bonferroni: each of n intervals misses with (1 - confidence) / n.
    const double alpha = (1.0 - kConfidence) / std::max(outcomes, 1);
    double lo = 0.0, hi = 40.0;
    // Far more halvings than a double can resolve; the surplus ones change nothing that matters.
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2.0;
        (std::erfc(mid / std::sqrt(2.0)) > alpha ? lo : hi) = mid;
    }
    return (lo + hi) / 2.0;
}

bool OddsCommand::Report::ok() const {
    for (const auto& t : tables)
        if (!t.ok)
            return false;
    // A report without tables has checked nothing and does not pass.
    return !tables.empty();
}

OddsCommand::Report OddsCommand::Check(const std::vector<OddsTable>& tables,
                                       const Options& options) {
    const auto start = std::chrono::steady_clock::now();
    Report r;
    r.options = options;
    for (const auto& t : tables)
        r.outcomes += static_cast<int>(t.outcomes.size());
    r.z = JointZ(r.outcomes);
    // The tables draw one after another from a single stream, so a table's result depends on the
    // seed and also on the tables before it. Reordering them, or changing how much one draws,
    // shifts the numbers of those that follow.
    engine::Random::Seed(options.seed);
    for (const auto& t : tables)
        r.tables.push_back(OddsCheck::Run(t, options.draws, r.z));
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

std::string OddsCommand::Json(const Report& r) {
    nlohmann::ordered_json j;
    j["kind"] = "odds";
    j["version"] = 1;
    j["settings"] = {{"draws", r.options.draws},
                     {"seed", r.options.seed},
                     {"confidence", kConfidence},
                     {"z", r.z}};
    j["wall_seconds"] = r.wallSeconds;
    j["tables"] = nlohmann::ordered_json::array();
    for (const auto& t : r.tables) {
        nlohmann::ordered_json tj;
        tj["name"] = t.name;
        tj["title"] = t.title;
        tj["draws"] = t.draws;
        tj["picks"] = t.picks;
        tj["ok"] = t.ok;
        tj["unlisted"] = t.unlisted;
        tj["outcomes"] = nlohmann::ordered_json::array();
        for (const auto& o : t.outcomes)
            tj["outcomes"].push_back({{"label", o.label},
                                      {"promised", o.promised},
                                      {"count", o.count},
                                      {"observed", o.observed},
                                      {"ci_low", o.ciLow},
                                      {"ci_high", o.ciHigh},
                                      {"ok", o.ok}});
        j["tables"].push_back(std::move(tj));
    }
    return j.dump(1) + "\n";
}

std::string OddsCommand::Csv(const Report& r) {
    std::string s = "table,label,promised,count,observed,ci_low,ci_high,ok\n";
    for (const auto& t : r.tables)
        for (const auto& o : t.outcomes)
            s += CsvField(t.name) + "," + CsvField(o.label) + "," + Number(o.promised) + "," +
                 std::to_string(o.count) + "," + Number(o.observed) + "," + Number(o.ciLow) + "," +
                 Number(o.ciHigh) + "," + (o.ok ? "true" : "false") + "\n";
    return s;
}

engine::Status OddsCommand::Write(const Report& r) {
    if (engine::Status s =
            OutputFolder::WriteAll(r.options.out, {{"data.json", Json(r)}, {"odds.csv", Csv(r)}});
        !s)
        return s;
    return LabReport::Write(r.options.out, nlohmann::json::parse(Json(r)));
}

int OddsCommand::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const engine::Result<Options> parsed = Parse(args);
    if (!parsed) {
        err << "coinpusher-lab odds: " << parsed.error().message
            << "\nusage: coinpusher-lab odds --draws N --seed S --out DIR\n";
        return 2;
    }
    return Run(parsed.value(), OddsTables::All(), out, err);
}

int OddsCommand::Run(const Options& options, const std::vector<OddsTable>& tables,
                     std::ostream& out, std::ostream& err) {
    // Comes before the draws, so that an unusable folder is reported at once and not after a long
    // run.
    if (engine::Status s = OutputFolder::Prepare(options.out); !s) {
        err << "coinpusher-lab odds: " << s.error().message << "\n";
        return 2;
    }
    const Report report = Check(tables, options);
    if (engine::Status s = Write(report); !s) {
        err << "coinpusher-lab odds: " << s.error().message << "\n";
        return 2;
    }
    int off = 0;
    for (const auto& t : report.tables) {
        if (t.ok)
            continue;
        ++off;
        err << "off: " << t.name << " (" << t.title << ")";
        // A table can be off for this reason alone, in which case no outcome line follows.
        if (t.unlisted > 0)
            err << ": " << t.unlisted << " draws gave an outcome the table does not list";
        err << "\n";
        for (const auto& o : t.outcomes)
            if (!o.ok)
                err << "  " << o.label << ": promised " << o.promised << ", observed " << o.observed
                    << " [" << o.ciLow << ", " << o.ciHigh << "]\n";
    }
    out << report.tables.size() << " tables, " << options.draws << " draws each, seed "
        << options.seed << ": " << (report.tables.size() - static_cast<size_t>(off)) << " ok, "
        << off << " off (" << Number(report.wallSeconds) << " s); "
        << (options.out / "data.json").string() << "\n";
    // With 12 tables and one off, the summary says 11 ok and 1 off and the result is 1. An empty
    // table list also gives 1, although its summary counts 0 off.
    return report.ok() ? 0 : 1;
}
