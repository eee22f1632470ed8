#include "engine/store/StoredValue.h"

#include <cmath>

#include "engine/core/JsonWriter.h"
#include "engine/core/QuotedValue.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

std::string QuoteStored(const KeyValueStore& store, std::string_view key) {
    if (!store.HasKey(key))
        return "(nothing)";
    // A Get of another type returns its fallback: two fallbacks that agree
    // are the stored number.
    if (const int32_t i = store.GetInt(key, 0); i == store.GetInt(key, 1))
        return std::to_string(i);
    const float f = store.GetFloat(key, 0.f), g = store.GetFloat(key, 1.f);
    if (f == g || (std::isnan(f) && std::isnan(g))) {
        JsonWriter w;
        w.Float(f);
        return w.str();
    }
    return QuoteValue(store.GetString(key));
}

}  // namespace engine
