#include "game/state/SaveInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/JsonFields.h"

namespace arcade {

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
    SaveWith(nullptr);
}

void SaveInfo::SaveWith(SaveInfo* companion) {
    // Each record serialises into its own writer_, so both views hold at once. Without a companion
    // the second pair is empty and first(1) leaves it out.
    const engine::KeyValueStore::KeyText values[] = {
        {SaveInfo_key, Serialise()},
        {companion ? companion->SaveInfo_key : std::string_view(),
         companion ? companion->Serialise() : std::string_view()}};
    auto status =
        engine::Storage::Prefs().SetStringsDeferred(std::span(values).first(companion ? 2 : 1));
    // A full disk fails every commit, and may let one through now and then:
    // each cause is worth one line, not one a save.
    if (!status && status.error().message != lastFailure_) {
        lastFailure_ = status.error().message;
        engine::Log::Warning("could not save " + SaveInfo_key + ": " + lastFailure_);
    }
}

engine::Status SaveInfo::ReadText(std::string_view text, std::vector<std::string>* repairs) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"not JSON"};
    if (!doc.is_object())
        return engine::Error{"not a JSON object"};
    JsonFields fields(doc);
    ReadMembers(fields);
    if (repairs)
        *repairs = fields.repairs();
    if (!fields.ok())
        return engine::Error{fields.error()};
    return engine::Status::Ok();
}

void SaveInfo::Load() {
    auto& store = engine::Storage::Prefs();
    if (!store.HasKey(SaveInfo_key)) {
        Init();
        return;
    }
    // A value stored as a number reads as no text at all; the log names it.
    const std::string text = store.GetString(SaveInfo_key);
    std::vector<std::string> repairs;
    if (engine::Status read = ReadText(text, &repairs); !read) {
        const std::string shown = store.ShownValue(SaveInfo_key);
        KeepUnreadable("could not be read (" +
                           (text.empty() && shown != "\"\"" ? "the number " + shown + ", not a text"
                                                            : read.error().message) +
                           ")",
                       "started from first-run values");
        ResetMembers();
        Init();
        return;
    }
    if (repairs.empty())
        return;
    // One line, however many members: a handful named, the rest counted.
    constexpr size_t kNamed = 6;
    std::string problem = "has members that do not read: ";
    for (size_t i = 0; i < repairs.size() && i < kNamed; ++i)
        problem += (i ? "; " : "") + repairs[i];
    if (repairs.size() > kNamed)
        problem += "; and " + std::to_string(repairs.size() - kNamed) + " more";
    KeepUnreadable(problem, "loaded the rest");
}

void SaveInfo::KeepUnreadable(const std::string& problem, const char* outcome) {
    auto& store = engine::Storage::Prefs();
    std::string aside = SaveInfo_key + ".unreadable";
    for (int n = 2; store.HasKey(aside) && !store.SameValue(aside, SaveInfo_key); ++n)
        aside = SaveInfo_key + ".unreadable." + std::to_string(n);
    std::string kept;
    if (store.HasKey(aside)) {
        kept = "it is already kept under " + aside;
    } else if (auto status = store.CopyKey(SaveInfo_key, aside); status) {
        kept = "kept it under " + aside;
    } else {
        kept = "could not keep it aside: " + status.error().message;
    }
    engine::Log::Warning("stored " + SaveInfo_key + " " + problem + "; " + kept + " and " +
                         outcome);
}

}  // namespace arcade
