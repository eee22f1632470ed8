#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"

namespace Zorl {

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

    // The member if it is present and not null, else null.
    const nlohmann::json* Member(const char* name) const;
    void Fail(std::string why);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    static engine::Result<float> ToFloat(const nlohmann::json& v);
    static engine::Result<int> ToInt(const nlohmann::json& v);

private:
    const nlohmann::json& object_;
    std::string error_;
};

}  // namespace Zorl
