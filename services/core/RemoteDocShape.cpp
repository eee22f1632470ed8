#include "services/core/RemoteDocShape.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

using Json = nlohmann::json;

std::string Pointer(const std::string& base, const std::string& key) {
    return base + "/" + key;
}
std::string Pointer(const std::string& base, std::size_t index) {
    return base + "/" + std::to_string(index);
}

engine::Error Wrong(const std::string& where, const char* expected, const Json& found) {
    const std::string type = found.type_name();
    const std::string what = found.is_null()                      ? "null"
                             : (type[0] == 'a' || type[0] == 'o') ? "an " + type
                                                                  : "a " + type;
    return engine::Error{(where.empty() ? std::string("/") : where) + ": expected " + expected +
                         ", found " + what};
}

bool IsScalar(const Json& v) {
    return v.is_string() || v.is_number() || v.is_boolean();
}

engine::Status EntriesAreObjects(const Json& doc) {
    if (!doc.is_array())
        return Wrong("", "an array of entries", doc);
    for (std::size_t i = 0; i < doc.size(); ++i)
        if (!doc[i].is_object())
            return Wrong(Pointer("", i), "an object", doc[i]);
    return engine::Status::Ok();
}

// Each check looks at an optional member and fails only for a wrong type.
engine::Status OptionalTexts(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end())
        return engine::Status::Ok();
    const std::string at = Pointer(where, key);
    if (!it->is_array())
        return Wrong(at, "an array of texts", *it);
    for (std::size_t i = 0; i < it->size(); ++i)
        if (!(*it)[i].is_string())
            return Wrong(Pointer(at, i), "a text", (*it)[i]);
    return engine::Status::Ok();
}

engine::Status OptionalInt(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || RemoteDocShape::IsInt32(*it))
        return engine::Status::Ok();
    return Wrong(Pointer(where, key), "a 32-bit integer", *it);
}

engine::Status OptionalNumber(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_number())
        return engine::Status::Ok();
    return Wrong(Pointer(where, key), "a number", *it);
}

engine::Status OptionalBool(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_boolean())
        return engine::Status::Ok();
    return Wrong(Pointer(where, key), "a boolean", *it);
}

engine::Status OptionalRules(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end())
        return engine::Status::Ok();
    const std::string at = Pointer(where, key);
    if (!it->is_array())
        return Wrong(at, "an array of rules", *it);
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& rule = (*it)[i];
        const std::string ruleAt = Pointer(at, i);
        if (!rule.is_object())
            return Wrong(ruleAt, "an object", rule);
        for (engine::Status s :
             {OptionalTexts(rule, "CheckPosition", ruleAt), OptionalInt(rule, "RandMin", ruleAt),
              OptionalInt(rule, "FixNum", ruleAt)})
            if (!s)
                return s;
    }
    return engine::Status::Ok();
}

int IntOr(const Json& obj, const char* key, int fallback) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : static_cast<int>(it->get<double>());
}

std::size_t CountOf(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? 0 : it->size();
}

std::string Joined(const Json& texts, const char* separator) {
    std::string out;
    for (const Json& t : texts) {
        if (!out.empty())
            out += separator;
        out += t.get<std::string>();
    }
    return out;
}

std::vector<std::string> DescribeAdConfig(const Json& doc) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(doc.size()) + (doc.size() == 1 ? " entry" : " entries"));
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& entry = doc[i];
        const auto platforms = entry.find("PlatformList");
        const Json& bean = entry.at("ADConfigBean");
        const auto isOk = bean.find("IsOk");
        const auto reRate = bean.find("ReRate");
        std::string line = "entry " + std::to_string(i) + ": networks [" +
                           (platforms == entry.end() ? "" : Joined(*platforms, ", ")) + "]";
        line +=
            std::string(" IsOk ") + (isOk != bean.end() && isOk->get<bool>() ? "true" : "false");
        line += " InterGap " + std::to_string(IntOr(bean, "InterGap", 80)) + " s";
        line += " RewGap " + std::to_string(IntOr(bean, "RewGap", 15)) + " s";
        line += " TriggerRate " + std::to_string(IntOr(bean, "TriggerRate", 100));
        line += " ReRate " + (reRate == bean.end() ? std::string("1") : reRate->dump());
        line += " always-attempt " + std::to_string(CountOf(bean, "CheckPosition"));
        line += " mix " + std::to_string(CountOf(bean, "MixPositions"));
        line += " normal " + std::to_string(CountOf(bean, "NormalPositions"));
        line += " reject " + std::to_string(CountOf(bean, "RejectPositions"));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> DescribeEventTable(const Json& doc) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(doc.size()) + (doc.size() == 1 ? " token" : " tokens"));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string name = RemoteDocShape::ScalarText(doc[i].at("name"));
        const std::string token = RemoteDocShape::ScalarText(doc[i].at("token"));
        if (!seen.insert(name).second)
            lines.push_back("/" + std::to_string(i) + ": '" + name +
                            "' repeats; the first occurrence counts");
        else
            lines.push_back(name + " -> " + token);
    }
    return lines;
}

std::vector<std::string> DescribeCountEvents(const Json& doc) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(doc.size()) + (doc.size() == 1 ? " counter" : " counters"));
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto tag = doc[i].find("MeTag");
        const auto fix = doc[i].find("FixTL");
        const std::string name = tag == doc[i].end() ? "" : tag->get<std::string>();
        std::string line = "entry " + std::to_string(i) + ": MeTag '" + name + "' thresholds [";
        bool ascending = true;
        if (fix != doc[i].end()) {
            for (std::size_t k = 0; k < fix->size(); ++k) {
                if (k > 0)
                    line += ", ";
                line += std::to_string(static_cast<int>((*fix)[k].get<double>()));
                if (k > 0 && (*fix)[k].get<double>() < (*fix)[k - 1].get<double>())
                    ascending = false;
            }
        }
        line += "]";
        if (name != "v_count_level_")
            line += " (tag not recognised; ignored by the game)";
        if (!ascending)
            line += " (not ascending: thresholds after a larger one are reached only with it)";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

const char* RemoteDocShape::KindName(Kind kind) {
    switch (kind) {
        case Kind::AdConfig:
            return "ad configuration";
        case Kind::EventTable:
            return "event-token table";
        case Kind::CountEvents:
            return "count events";
        case Kind::Empty:
            break;
    }
    return "empty document";
}

bool RemoteDocShape::IsInt32(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max());
        const auto i = value.get<std::int64_t>();
        return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
               d <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

std::string RemoteDocShape::ScalarText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

engine::Result<RemoteDocShape::Kind> RemoteDocShape::Classify(const Json& doc) {
    if (engine::Status s = EntriesAreObjects(doc); !s)
        return s.error();
    if (doc.empty())
        return Kind::Empty;
    const Json& first = doc.front();
    if (first.contains("PlatformList") || first.contains("ADConfigBean"))
        return Kind::AdConfig;
    if (first.contains("name") || first.contains("token"))
        return Kind::EventTable;
    if (first.contains("MeTag") || first.contains("FixTL"))
        return Kind::CountEvents;
    return engine::Error{
        "/0: an entry with none of the keys PlatformList, ADConfigBean (ad configuration), "
        "name, token (event tokens), MeTag, FixTL (count events)"};
}

engine::Status RemoteDocShape::CheckAdConfig(const Json& doc) {
    if (engine::Status s = EntriesAreObjects(doc); !s)
        return s;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string at = Pointer("", i);
        if (engine::Status s = OptionalTexts(doc[i], "PlatformList", at); !s)
            return s;
        auto bean = doc[i].find("ADConfigBean");
        if (bean == doc[i].end())
            return engine::Error{at + ": no ADConfigBean object"};
        const std::string beanAt = Pointer(at, "ADConfigBean");
        if (!bean->is_object())
            return Wrong(beanAt, "an object", *bean);
        for (engine::Status s :
             {OptionalBool(*bean, "IsOk", beanAt), OptionalTexts(*bean, "CheckPosition", beanAt),
              OptionalInt(*bean, "InterGap", beanAt), OptionalInt(*bean, "RewGap", beanAt),
              OptionalInt(*bean, "TriggerRate", beanAt), OptionalNumber(*bean, "ReRate", beanAt),
              OptionalRules(*bean, "MixPositions", beanAt),
              OptionalRules(*bean, "NormalPositions", beanAt),
              OptionalRules(*bean, "RejectPositions", beanAt)})
            if (!s)
                return s;
    }
    return engine::Status::Ok();
}

engine::Status RemoteDocShape::CheckEventTable(const Json& doc) {
    if (engine::Status s = EntriesAreObjects(doc); !s)
        return s;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        for (const char* key : {"name", "token"}) {
            auto it = doc[i].find(key);
            const std::string at = Pointer(Pointer("", i), key);
            if (it == doc[i].end())
                return engine::Error{at + ": missing"};
            if (!IsScalar(*it))
                return Wrong(at, "a text or another scalar", *it);
        }
    }
    return engine::Status::Ok();
}

engine::Status RemoteDocShape::CheckCountEvents(const Json& doc) {
    if (engine::Status s = EntriesAreObjects(doc); !s)
        return s;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string at = Pointer("", i);
        if (auto tag = doc[i].find("MeTag"); tag != doc[i].end() && !tag->is_string())
            return Wrong(Pointer(at, "MeTag"), "a text", *tag);
        auto fix = doc[i].find("FixTL");
        if (fix == doc[i].end())
            continue;
        const std::string fixAt = Pointer(at, "FixTL");
        if (!fix->is_array())
            return Wrong(fixAt, "an array of integers", *fix);
        for (std::size_t k = 0; k < fix->size(); ++k)
            if (!IsInt32((*fix)[k]))
                return Wrong(Pointer(fixAt, k), "a 32-bit integer", (*fix)[k]);
    }
    return engine::Status::Ok();
}

engine::Status RemoteDocShape::Check(Kind kind, const Json& doc) {
    switch (kind) {
        case Kind::AdConfig:
            return CheckAdConfig(doc);
        case Kind::EventTable:
            return CheckEventTable(doc);
        case Kind::CountEvents:
            return CheckCountEvents(doc);
        case Kind::Empty:
            break;
    }
    return EntriesAreObjects(doc);
}

std::vector<std::string> RemoteDocShape::Describe(Kind kind, const Json& doc) {
    switch (kind) {
        case Kind::AdConfig:
            return DescribeAdConfig(doc);
        case Kind::EventTable:
            return DescribeEventTable(doc);
        case Kind::CountEvents:
            return DescribeCountEvents(doc);
        case Kind::Empty:
            break;
    }
    return {
        "no entries: valid as any of the three documents; as an event-token table it empties "
        "the table, as the other two it changes nothing"};
}
