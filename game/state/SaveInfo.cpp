#include "game/state/SaveInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/JsonFields.h"

namespace Zorl {

void SaveInfo::Construct() {
    SaveInfo_key = "Game_Key_Info";
    SetKey();
    Load();
}

std::string_view SaveInfo::Serialise() {
    writer_.Clear();
    writer_.BeginObject();
    WriteMembers(writer_);
    writer_.EndObject();
    return writer_.view();
}

const std::string& SaveInfo::ToJson() {
    Serialise();
    return writer_.str();
}

void SaveInfo::Save() {
    auto status = engine::Storage::Prefs().SetStringDeferred(SaveInfo_key, Serialise());
    if (!status)
        engine::Log::Warning("could not save " + SaveInfo_key + ": " + status.error().message);
}

void SaveInfo::Load() {
    auto& store = engine::Storage::Prefs();
    if (!store.HasKey(SaveInfo_key)) {
        Init();
        return;
    }
    const std::string text = store.GetString(SaveInfo_key);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        KeepUnreadable(text, doc.is_discarded() ? "not JSON" : "not a JSON object");
        Init();
        return;
    }
    JsonFields fields(doc);
    ReadMembers(fields);
    if (!fields.ok()) {
        KeepUnreadable(text, fields.error());
        ResetMembers();
        Init();
    }
}

void SaveInfo::KeepUnreadable(const std::string& text, const std::string& why) {
    auto& store = engine::Storage::Prefs();
    std::string aside = SaveInfo_key + ".unreadable";
    for (int n = 2; store.HasKey(aside); ++n)
        aside = SaveInfo_key + ".unreadable." + std::to_string(n);
    auto status = store.SetString(aside, text);
    engine::Log::Warning(
        "stored " + SaveInfo_key + " could not be read (" + why + "); " +
        (status ? "kept it under " + aside : "could not keep it aside: " + status.error().message) +
        " and started from first-run values");
}

}  // namespace Zorl
