#pragma once

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"

namespace arcade {

// Reads typed members out of a parsed JSON object the way the game's stored
// records expect: by name, any order, unknown members ignored. A member that
// is present with the wrong type is an error (the record is unreadable); a
// missing member leaves the target unchanged. Floats accept integers and the
// strings "NaN", "Infinity", "-Infinity".
class JsonFields {
public:
    explicit JsonFields(const nlohmann::json& object) : object_(object) {}

    void Int(const char* name, int& out);
    void Float(const char* name, float& out);
    void Double(const char* name, double& out);
    void Bool(const char* name, bool& out);
    void String(const char* name, std::string& out);
    void Date(const char* name, engine::DateTime& out);
    void IntArray(const char* name, std::optional<std::vector<int>>& out);
    void BoolArray(const char* name, std::optional<std::vector<bool>>& out);

    // Lenient reads, for a record where one bad member must not cost the
    // rest: a member that is present but does not read takes its nearest
    // valid value (an integer out of range or with a fraction is cut to a
    // whole number within [min, max]) or else `fallback`, and is noted in
    // repairs() with the value it held; ok() stays true. A missing member
    // leaves `out` unchanged, as the strict reads do.
    void IntOr(const char* name, int& out, int fallback, int min = INT_MIN, int max = INT_MAX);
    void FloatOr(const char* name, float& out, float fallback);
    void BoolOr(const char* name, bool& out, bool fallback);
    void DateOr(const char* name, engine::DateTime& out, engine::DateTime fallback);
    // Null clears the array; a member that is no array reads as null, an
    // element that does not read as its nearest integer or 0 (false).
    void IntArrayOr(const char* name, std::optional<std::vector<int>>& out);
    void BoolArrayOr(const char* name, std::optional<std::vector<bool>>& out);

    // The member if it is present and not null, else null.
    const nlohmann::json* Member(const char* name) const;
    void Fail(std::string why);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Notes a member read leniently: what it held and what it was read as.
    void Repaired(std::string note) { repairs_.push_back(std::move(note)); }
    // The note `name` `v` (`why`) read as `readAs`.
    void Repaired(const std::string& name, const nlohmann::json& v, const std::string& why,
                  const std::string& readAs);
    const std::vector<std::string>& repairs() const { return repairs_; }
    // A member's value as a note shows it: a text quoted and cut to a
    // readable length, a number as it is, an array or object by its kind.
    static std::string Shown(const nlohmann::json& v);

    static engine::Result<float> ToFloat(const nlohmann::json& v);
    static engine::Result<int> ToInt(const nlohmann::json& v);

private:
    const nlohmann::json& object_;
    std::string error_;
    std::vector<std::string> repairs_;
};

}  // namespace arcade
