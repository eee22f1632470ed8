/*
 * Moves a record between its members and JSON text in the preference store. Construct settles the
 * key and then loads; a value that fails to read is copied aside by KeepUnreadable before the
 * members are reset and given first-run values. Saving serialises into writer_ and hands the store
 * a view of it, so the record must not be serialised again until that call returns.
 */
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

engine::Status SaveInfo::ReadText(std::string_view text) {
    // With exceptions switched off, bad text yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"not JSON"};
    if (!doc.is_object())
        return engine::Error{"not a JSON object"};
    JsonFields fields(doc);
    ReadMembers(fields);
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
    // A value stored as a number reads as no text at all.
    if (engine::Status read = ReadText(store.GetString(SaveInfo_key)); !read) {
        // Copied aside first, since the next save writes over the same key.
        KeepUnreadable(read.error().message);
        ResetMembers();
        Init();
    }
}

void SaveInfo::KeepUnreadable(const std::string& why) {
    auto& store = engine::Storage::Prefs();
    std::string aside = SaveInfo_key + ".unreadable";
    // Stops at the first name that is free or already holds this same value: with ".unreadable"
    // taken by another value, ".unreadable.2" is tried next.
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
    engine::Log::Warning("stored " + SaveInfo_key + " could not be read (" + why + "); " + kept +
                         " and started from first-run values");
}

}  // namespace Zorl
