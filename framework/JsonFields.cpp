#include "framework/JsonFields.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Zorl {

const nlohmann::json* JsonFields::Member(const char* name) const {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null())
        return nullptr;
    return &*it;
}

void JsonFields::Fail(std::string why) {
    if (error_.empty())
        error_ = std::move(why);
}

engine::Result<float> JsonFields::ToFloat(const nlohmann::json& v) {
    if (v.is_number())
        return v.get<float>();
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN")
            return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (s == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    return engine::Error{"not a number"};
}

engine::Result<int> JsonFields::ToInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
        return engine::Error{"integer out of range"};
    }
    if (v.is_number_unsigned())
        return engine::Error{"integer out of range"};
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return engine::Error{"not an integer"};
}

void JsonFields::Int(const char* name, int& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    auto r = ToInt(*it);
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

void JsonFields::Float(const char* name, float& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    auto r = ToFloat(*it);
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

void JsonFields::Double(const char* name, double& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_number())
        out = it->get<double>();
    else
        Fail(std::string(name) + ": not a number");
}

void JsonFields::Bool(const char* name, bool& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        Fail(std::string(name) + ": not a boolean");
}

void JsonFields::String(const char* name, std::string& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_null())
        out.clear();
    else
        Fail(std::string(name) + ": not a string");
}

void JsonFields::Date(const char* name, engine::DateTime& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (!it->is_string()) {
        Fail(std::string(name) + ": not a date-time");
        return;
    }
    auto r = engine::DateTime::Parse(it->get_ref<const std::string&>());
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

namespace {

engine::Result<bool> ToBool(const nlohmann::json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    return engine::Error{"not a boolean"};
}

// An array member read element by element; null clears it, absent leaves it.
template <typename T, typename Convert>
void ReadArray(const nlohmann::json& object, const char* name, std::optional<std::vector<T>>& out,
               Convert convert, JsonFields& fields) {
    auto it = object.find(name);
    if (it == object.end())
        return;
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (!it->is_array()) {
        fields.Fail(std::string(name) + ": not an array");
        return;
    }
    std::vector<T> values;
    values.reserve(it->size());
    for (const auto& v : *it) {
        auto r = convert(v);
        if (!r) {
            fields.Fail(std::string(name) + ": " + r.error().message);
            return;
        }
        values.push_back(r.value());
    }
    out = std::move(values);
}

}  // namespace

void JsonFields::IntArray(const char* name, std::optional<std::vector<int>>& out) {
    ReadArray(object_, name, out, &JsonFields::ToInt, *this);
}

void JsonFields::BoolArray(const char* name, std::optional<std::vector<bool>>& out) {
    ReadArray(object_, name, out, &ToBool, *this);
}

}  // namespace Zorl
