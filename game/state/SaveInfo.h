#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/JsonWriter.h"
#include "engine/core/Result.h"

namespace arcade {

class JsonFields;

// Base of save records: owns the store key and the load/save mechanics. A
// derived record calls Construct() from its constructor (C++ cannot dispatch
// the virtual steps from the base constructor).
class SaveInfo {
public:
    virtual ~SaveInfo() = default;

    // Lets a derived record change the key before loading.
    virtual void SetKey() = 0;
    // Serialises the whole record and stores it under the key. The store
    // commits it to disk on its writer thread within a fraction of a second
    // (KeyValueStore::SetStringDeferred); a commit the store refused is logged
    // by the next Save (each distinct failure once a run), and the record in
    // memory stays as it is.
    virtual void Save();

    const std::string& Key() const { return SaveInfo_key; }
    // The JSON text Save would store.
    const std::string& ToJson();
    // Reads a stored text onto this record, member by member. Error (the
    // record then holds a partial read) when the text is not a JSON object
    // or a member read strictly has the wrong type. Members read leniently
    // that did not read as stored are noted in `repairs` (may be null).
    engine::Status ReadText(std::string_view text, std::vector<std::string>* repairs = nullptr);

protected:
    SaveInfo() = default;
    // Key = "Game_Key_Info", SetKey, then Load.
    void Construct();
    // Save, with `companion` (may be null) stored in the same commit, so a
    // crash never leaves one record newer than the other.
    void SaveWith(SaveInfo* companion);
    // First-run values.
    virtual void Init() = 0;
    // Every member back to its type's zero value (before falling back to
    // first-run values after a partial read).
    virtual void ResetMembers() = 0;
    // The record's members, in their stored order.
    virtual void WriteMembers(engine::JsonWriter& w) const = 0;
    // Reads members by name onto this object; errors go to `fields`.
    virtual void ReadMembers(JsonFields& fields) = 0;

    std::string SaveInfo_key = "Game_Key_Info";

private:
    // A stored value that cannot be read is copied, with its stored type,
    // under "<key>.unreadable" (then ".unreadable.2", ...; never
    // overwriting an earlier copy, and not copied again when one of them
    // already holds it) before first-run values are used. One whose members
    // were repaired as they were read is copied so too, and the repaired
    // record is kept.
    void Load();
    // The record's text in writer_; valid until the next write.
    std::string_view Serialise();
    // Keeps the stored value aside and logs one line: `problem`, where the
    // copy went, and `outcome`.
    void KeepUnreadable(const std::string& problem, const char* outcome);

    engine::JsonWriter writer_;
    // The last failure logged; the same one is not logged again.
    std::string lastFailure_;
};

}  // namespace arcade
