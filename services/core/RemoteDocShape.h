#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

// Shape checks of the three deciphered remote documents (ad configuration,
// event-token table, count events), kept apart from their readers so that the
// game and the operator tool judge a document alike. A failed check names the
// place as a JSON pointer, e.g. "/2/ADConfigBean/InterGap: expected an
// integer, found a string". Unknown keys are allowed everywhere.
class RemoteDocShape {
public:
    enum class Kind { Empty, AdConfig, EventTable, CountEvents };

    static const char* KindName(Kind kind);

    // The kind the document's first entry looks like ("PlatformList" or
    // "ADConfigBean": ad configuration; "name" or "token": event tokens;
    // "MeTag" or "FixTL": count events). Empty for an empty array. Error when
    // the document is not an array of objects or the first entry has none of
    // those keys.
    static engine::Result<Kind> Classify(const nlohmann::json& doc);

    // An array of entries, each an object with an optional "PlatformList"
    // (array of texts) and an "ADConfigBean" object whose fields, when present,
    // have their types (IsOk boolean; CheckPosition texts; InterGap, RewGap,
    // TriggerRate 32-bit integers; ReRate number; MixPositions,
    // NormalPositions, RejectPositions arrays of rules with CheckPosition,
    // RandMin, FixNum).
    static engine::Status CheckAdConfig(const nlohmann::json& doc);
    // An array of objects each with "name" and "token" scalars.
    static engine::Status CheckEventTable(const nlohmann::json& doc);
    // An array of objects with an optional "MeTag" text and an optional
    // "FixTL" array of 32-bit integers.
    static engine::Status CheckCountEvents(const nlohmann::json& doc);
    // The check that belongs to `kind` (Empty passes).
    static engine::Status Check(Kind kind, const nlohmann::json& doc);

    // Readable lines of what a document holds. Precondition: its check passed.
    static std::vector<std::string> Describe(Kind kind, const nlohmann::json& doc);

    // The text of a scalar as the event-token table reads it (a text as it
    // is, numbers and booleans as JSON writes them). Precondition: scalar.
    static std::string ScalarText(const nlohmann::json& value);
    // A JSON integer, or a number with no fraction, within 32 bits.
    static bool IsInt32(const nlohmann::json& value);
};
