#include "framework/LocalMusicInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

namespace arcade {

std::string LocalMusicInfo::ToJson() const {
    engine::JsonWriter w(96);
    w.BeginObject();
    w.Key("BGValue").Float(BGValue);
    w.Key("EffectValue").Float(EffectValue);
    w.Key("IsBgMusic").Bool(IsBgMusic);
    w.Key("IsEffectMusic").Bool(IsEffectMusic);
    w.Key("IsShake").Bool(IsShake);
    w.EndObject();
    return w.Take();
}

engine::Result<LocalMusicInfo> LocalMusicInfo::FromJson(std::string_view text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"not valid JSON"};
    if (!doc.is_object())
        return engine::Error{"not a JSON object"};
    LocalMusicInfo info{0.f, 0.f, false, false, false};
    JsonFields f(doc);
    f.Float("BGValue", info.BGValue);
    f.Float("EffectValue", info.EffectValue);
    f.Bool("IsBgMusic", info.IsBgMusic);
    f.Bool("IsEffectMusic", info.IsEffectMusic);
    f.Bool("IsShake", info.IsShake);
    if (!f.ok())
        return engine::Error{f.error()};
    return info;
}

}  // namespace arcade
