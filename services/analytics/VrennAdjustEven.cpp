/*
 * Keeps the lookup from event names to attribution tokens, filled from a local copy first and from
 * the network afterwards. Awake reads the local text and starts the download coroutine. Both
 * sources pass through ReadTextToDic, which swaps in a complete table or leaves the old one. A
 * failed download comes back through RetryLater, which starts the same coroutine again.
 */
#include "services/analytics/VrennAdjustEven.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "framework/WaitToDoSomething.h"
#include "services/analytics/VrennText.h"
#include "services/core/Blowfish.h"
#include "services/core/VCenter.h"
#include "services/core/VrennLog.h"
#include "services/core/VrennRequest.h"
#include "services/core/VrennResources.h"
#include "services/core/VrennTool.h"

namespace {

// Allocated once and never freed, so the holder stays valid while other statics are destroyed at
// exit.
engine::Ref<VrennAdjustEven>& Held() {
    static auto* held = new engine::Ref<VrennAdjustEven>();
    return *held;
}

void L(const std::string& message) {
    VrennLog::Instance().L(message);
}

}  // namespace

VrennAdjustEven* VrennAdjustEven::Instance() {
    if (VrennAdjustEven* held = Held().Get())
        return held;
    engine::GameObject* go = engine::GameObject::Create("VrennAdjustEven");
    go->DontDestroyOnLoad();
    VrennAdjustEven* created = go->AddComponent<VrennAdjustEven>();
    Held() = engine::Ref<VrennAdjustEven>(created);
    return created;
}

void VrennAdjustEven::Awake() {
    // A component not made through Instance() registers itself here, so a later Instance() call
    // finds it instead of creating a second one.
    if (!Held().Get())
        Held() = engine::Ref<VrennAdjustEven>(this);
    gameObject()->DontDestroyOnLoad();
    if (auto cached = VrennTool::LoadFile(VrennTool::EVENT_FINL)) {
        L(std::string("VrennAdjustEven ResFile ") + VrennTool::EVENT_FINL);
        (void)ReadTextToDic(cached.value());
    } else {
        L("VrennAdjustEven ResFile Resources");
        if (auto builtIn = VrennResources::Text("Event")) {
            (void)ReadTextToDic(*builtIn);
            (void)VrennTool::SaveFile(VrennTool::EVENT_FINL, *builtIn);
        }
    }
    // The download starts whatever the local copy gave; until it arrives, lookups use the local
    // table.
    StartCoroutine(GetYunEvent());
}

void VrennAdjustEven::OnDestroy() {
    // Only the registered component clears the holder; destroying another one must not unregister
    // it.
    if (Held().Get() == this)
        Held() = engine::Ref<VrennAdjustEven>();
}

std::optional<std::string> VrennAdjustEven::GetContentByKey(std::string_view key) const {
    auto it = TextDic.find(std::string(key));
    if (it == TextDic.end())
        return std::nullopt;
    return it->second;
}

engine::Status VrennAdjustEven::ReadTextToDic(std::optional<std::string_view> txt) {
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
    // A JSON null counts as success and keeps the current table.
    if (doc.is_null())
        return engine::Status::Ok();
    if (!doc.is_array())
        return fail("event-token table is not a JSON array");

    // Filled aside and moved in at the end, so a bad entry halfway through cannot leave a partial
    // table.
    std::unordered_map<std::string, std::string> table;
    table.reserve(doc.size());
    for (const nlohmann::json& entry : doc) {
        if (!entry.is_object())
            return fail("event-token table entry is not an object");
        auto name = VrennText::ScalarText(entry, "name");
        auto token = VrennText::ScalarText(entry, "token");
        if (!name || !token)
            return fail("event-token table entry without \"name\" or \"token\"");
        // emplace does not overwrite an existing key, which is what lets the first of a repeated
        // name count.
        table.emplace(std::move(*name), std::move(*token));
    }
    TextDic = std::move(table);
    return engine::Status::Ok();
}

engine::Routine VrennAdjustEven::GetYunEvent() {
    L("VrennAdjustEven GetYunEvent");
    const std::string url = VCenter::Instance().GetEventURL();
    L(url);
    VrennRequest request = VrennRequest::Get(url, VrennText::DownloadOptions());
    co_await request.Arrival();
    const engine::HttpResponse& r = request.Response();
    L("VrennAdjustEven GetYunEvent 网络错误: " + std::to_string(r.status));
    // Anything but a completed reply with status 200 is retried, a 204 or 404 included. A 200
    // whose body does not read is not retried, and the current table stays in use.
    if (!r.completed || r.status != 200) {
        RetryLater();
        co_return;
    }
    const std::string txt = VrennText::Trim(r.body);
    // Cached only once it reads: a broken body must not replace a good copy.
    if (ReadTextToDic(txt))
        (void)VrennTool::SaveFile(VrennTool::EVENT_FINL, txt);
}

void VrennAdjustEven::RetryLater() {
    // The component may be destroyed during the delay; the Ref then gives null and the chain of
    // retries ends.
    engine::Ref<VrennAdjustEven> self(this);
    Zorl::WaitToDoSomething::Instance()->WaitForTimeToDo(RETRY_SECONDS, [self] {
        if (VrennAdjustEven* table = self.Get())
            table->StartCoroutine(table->GetYunEvent());
    });
}
