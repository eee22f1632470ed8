#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Result.h"
#include "engine/scene/Component.h"

// The event-token table: which tracked events also go to the attribution SDK,
// under which token. Filled at creation from the cached copy (or the built-in
// "Event" resource, which then seeds the cache) and replaced by the remote
// copy when its download arrives; a failed download is retried every 15
// seconds without limit. Main thread only.
class EventTokenTable : public engine::Component {
public:
    static constexpr float RETRY_SECONDS = 15.f;

    // The one table component; created on a new object "VrennAdjustEven" that
    // survives scene loads when none exists.
    static EventTokenTable* Instance();

    // The token for an event name; nullopt when the table has none.
    std::optional<std::string> GetContentByKey(std::string_view key) const;
    // Replaces the table from an enciphered document (a JSON array of objects
    // with "name" and "token"; the first of a repeated name counts). nullopt is
    // ignored. Error, written to the debug log, for a text that does not
    // decipher or parse or an object without "name" or "token"; the table then
    // stays as it was.
    engine::Status ReadTextToDic(std::optional<std::string_view> txt);

    const std::unordered_map<std::string, std::string>& Table() const { return TextDic; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine GetYunEvent();
    void RetryLater();

    std::unordered_map<std::string, std::string> TextDic;
};
