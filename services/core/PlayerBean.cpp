#include "services/core/PlayerBean.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

std::string PlayerBean::ToJson() const {
    engine::JsonWriter w(512);
    w.BeginObject();
    w.Key("Uuid").String(Uuid);
    w.Key("NewTimeStr").String(NewTimeStr);
    w.Key("LastTimeStr").String(LastTimeStr);
    w.Key("IsNew").Bool(IsNew);
    w.Key("LoginDay").Int(LoginDay);
    w.Key("VipLevel").Int(VipLevel);
    w.Key("ADNumDay").Int(ADNumDay);
    w.Key("ADNumTotal").Int(ADNumTotal);
    w.Key("RewAdsDay").Int(RewAdsDay);
    w.Key("RewAdsTotal").Int(RewAdsTotal);
    w.Key("InterAdsDay").Int(InterAdsDay);
    w.Key("InterAdsTotal").Int(InterAdsTotal);
    w.Key("AdsRevenue").Double(AdsRevenue);
    w.Key("CountryCode").String(CountryCode);
    w.Key("Channel").String(Channel);
    w.EndObject();
    return w.Take();
}

engine::Result<PlayerBean> PlayerBean::FromJson(std::string_view json) {
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"the player record is not valid JSON"};
    if (!doc.is_object())
        return engine::Error{"the player record is not a JSON object"};
    PlayerBean bean;
    arcade::JsonFields f(doc);
    f.String("Uuid", bean.Uuid);
    f.String("NewTimeStr", bean.NewTimeStr);
    f.String("LastTimeStr", bean.LastTimeStr);
    f.Bool("IsNew", bean.IsNew);
    f.Int("LoginDay", bean.LoginDay);
    f.Int("VipLevel", bean.VipLevel);
    f.Int("ADNumDay", bean.ADNumDay);
    f.Int("ADNumTotal", bean.ADNumTotal);
    f.Int("RewAdsDay", bean.RewAdsDay);
    f.Int("RewAdsTotal", bean.RewAdsTotal);
    f.Int("InterAdsDay", bean.InterAdsDay);
    f.Int("InterAdsTotal", bean.InterAdsTotal);
    f.Double("AdsRevenue", bean.AdsRevenue);
    f.String("CountryCode", bean.CountryCode);
    f.String("Channel", bean.Channel);
    if (!f.ok())
        return engine::Error{"the player record has a bad field: " + f.error()};
    return bean;
}
