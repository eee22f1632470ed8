#include "services/analytics/EventTokenTable.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "framework/WaitToDoSomething.h"
#include "services/analytics/AnalyticsText.h"
#include "services/core/AwaitedRequest.h"
#include "services/core/Blowfish.h"
#include "services/core/BuiltInTexts.h"
#include "services/core/ServicesFiles.h"
#include "services/core/ServicesLog.h"
#include "services/core/VCenter.h"

namespace {

engine::Ref<EventTokenTable>& Held() {
    static auto* held = new engine::Ref<EventTokenTable>();
    return *held;
}

void L(const std::string& message) {
    ServicesLog::Instance().L(message);
}

}  // namespace

EventTokenTable* EventTokenTable::Instance() {
    if (EventTokenTable* held = Held().Get())
        return held;
    engine::GameObject* go = engine::GameObject::Create("VrennAdjustEven");
    go->DontDestroyOnLoad();
    EventTokenTable* created = go->AddComponent<EventTokenTable>();
    Held() = engine::Ref<EventTokenTable>(created);
    return created;
}

void EventTokenTable::Awake() {
    if (!Held().Get())
        Held() = engine::Ref<EventTokenTable>(this);
    gameObject()->DontDestroyOnLoad();
    if (auto cached = ServicesFiles::LoadFile(ServicesFiles::EVENT_FINL)) {
        L(std::string("VrennAdjustEven ResFile ") + ServicesFiles::EVENT_FINL);
        (void)ReadTextToDic(cached.value());
    } else {
        L("VrennAdjustEven ResFile Resources");
        if (auto builtIn = BuiltInTexts::Text("Event")) {
            (void)ReadTextToDic(*builtIn);
            (void)ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, *builtIn);
        }
    }
    StartCoroutine(GetYunEvent());
}

void EventTokenTable::OnDestroy() {
    if (Held().Get() == this)
        Held() = engine::Ref<EventTokenTable>();
}

std::optional<std::string> EventTokenTable::GetContentByKey(std::string_view key) const {
    auto it = TextDic.find(std::string(key));
    if (it == TextDic.end())
        return std::nullopt;
    return it->second;
}

engine::Status EventTokenTable::ReadTextToDic(std::optional<std::string_view> txt) {
    if (!txt)
        return engine::Status::Ok();
    auto fail = [](std::string message) {
        L(message);
        return engine::Status(engine::Error{std::move(message)});
    };
    auto plain = Blowfish::Decrypt(*txt);
    if (!plain)
        return fail("event-token table does not decipher: " + plain.error().message);
    nlohmann::json doc = nlohmann::json::parse(plain.value(), nullptr, false);
    if (doc.is_discarded())
        return fail("event-token table is not valid JSON");
    if (doc.is_null())
        return engine::Status::Ok();
    if (!doc.is_array())
        return fail("event-token table is not a JSON array");

    std::unordered_map<std::string, std::string> table;
    table.reserve(doc.size());
    for (const nlohmann::json& entry : doc) {
        if (!entry.is_object())
            return fail("event-token table entry is not an object");
        auto name = AnalyticsText::ScalarText(entry, "name");
        auto token = AnalyticsText::ScalarText(entry, "token");
        if (!name || !token)
            return fail("event-token table entry without \"name\" or \"token\"");
        table.emplace(std::move(*name), std::move(*token));
    }
    TextDic = std::move(table);
    return engine::Status::Ok();
}

engine::Routine EventTokenTable::GetYunEvent() {
    L("VrennAdjustEven GetYunEvent");
    const std::string url = VCenter::Instance().GetEventURL();
    L(url);
    AwaitedRequest request = AwaitedRequest::Get(url, AnalyticsText::DownloadOptions());
    co_await request.Arrival();
    const engine::HttpResponse& r = request.Response();
    L("VrennAdjustEven GetYunEvent 网络错误: " + std::to_string(r.status));
    if (!r.completed || r.status != 200) {
        RetryLater();
        co_return;
    }
    const std::string txt = AnalyticsText::Trim(r.body);
    // Cached only once it reads: a broken body must not replace a good copy.
    if (ReadTextToDic(txt))
        (void)ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, txt);
}

void EventTokenTable::RetryLater() {
    engine::Ref<EventTokenTable> self(this);
    arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(RETRY_SECONDS, [self] {
        if (EventTokenTable* table = self.Get())
            table->StartCoroutine(table->GetYunEvent());
    });
}
