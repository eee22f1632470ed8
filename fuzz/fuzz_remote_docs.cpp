// The three remote documents as read from the cache once deciphered (the ad
// configuration, the event-token table, the count events): any text is
// refused or read without throwing, and whatever passes the operator tool's
// shape check is taken by the game's reader too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/ads/AdConfigCtr.h"
#include "services/analytics/EventTokenTable.h"
#include "services/analytics/VCountYun.h"
#include "services/core/Blowfish.h"
#include "services/core/RemoteDocShape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool setUp = [] {
        engine::Log::SetEnabled(false);
        return Blowfish::Init("fuzz-phrase").ok();
    }();
    if (!setUp)
        std::abort();
    static EventTokenTable table;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto ads = AdConfigCtr::ParseList(text);
    auto counts = VCountYun::Parse(text);
    // The event-token table is read from its enciphered form, as cached;
    // a text the cipher refuses (not UTF-8) never reaches the cache.
    auto enciphered = Blowfish::Encrypt(text);
    const engine::Status events = enciphered.ok() ? table.ReadTextToDic(enciphered.value())
                                                  : engine::Status(engine::Error{"not UTF-8"});

    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (ads.ok() || counts.ok() || (enciphered.ok() && events.ok()))
            std::abort();
        return 0;
    }
    using Kind = RemoteDocShape::Kind;
    for (Kind kind : {Kind::AdConfig, Kind::EventTable, Kind::CountEvents}) {
        if (!RemoteDocShape::Check(kind, doc).ok())
            continue;
        static_cast<void>(RemoteDocShape::Describe(kind, doc));
        const bool taken = kind == Kind::AdConfig     ? ads.ok()
                           : kind == Kind::EventTable ? events.ok() || !enciphered.ok()
                                                      : counts.ok();
        if (!taken)
            std::abort();
    }
    if (auto kind = RemoteDocShape::Classify(doc);
        kind.ok() && RemoteDocShape::Check(kind.value(), doc).ok())
        static_cast<void>(RemoteDocShape::Describe(kind.value(), doc));
    return 0;
}
