#include "services/core/ServicesBoot.h"

#include "services/analytics/VCountYun.h"

#include <locale>

#include "engine/core/Application.h"
#include "engine/net/NetLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "framework/WaitToDoSomething.h"
#include "services/core/AwaitedRequest.h"
#include "services/core/Blowfish.h"
#include "services/core/GameSettings.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesFacade.h"
#include "services/core/ServicesLog.h"
#include "services/core/VCenter.h"

#ifndef COIN_VERSION
#define COIN_VERSION "dev"
#endif

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Surrounding ASCII whitespace and a leading byte-order mark removed.
std::string Trim(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Two letters, or empty for a service that does not know the address: a
// captive portal's page or an error text is not a country.
bool IsCountryCode(const std::string& code) {
    return code.empty() || (code.size() == 2 && IsLetter(code[0]) && IsLetter(code[1]));
}

// The lookups set no limit of their own; a bounded one keeps a server that
// never answers from holding a routine for ever.
engine::HttpRequestOptions DownloadOptions() {
    double seconds = GameSettings::Current().Number("services_http_timeout_seconds");
    if (!(seconds > 0.0))
        seconds = ServicesBoot::DEFAULT_TIMEOUT_SECONDS;
    engine::HttpRequestOptions options;
    options.totalTimeoutSeconds = seconds;
    options.connectTimeoutSeconds = std::min(seconds, options.connectTimeoutSeconds);
    return options;
}

void L(const std::string& message) {
    ServicesLog::Instance().L(message);
}

}  // namespace

engine::Status ServicesBoot::ConfigureFromSettings() {
    engine::SetHttpVersion(COIN_VERSION);
    return Blowfish::Init(GameSettings::Current().String("cipher_pass_phrase"));
}

void ServicesBoot::Awake() {
    gameObject()->DontDestroyOnLoad();
    engine::Application::SetTargetFrameRate(60);
    std::locale::global(std::locale::classic());
}

void ServicesBoot::Start() {
    ServicesFacade::Instance().Init();
    StartCoroutine(GetCountryCode());
    StartCoroutine(GetAdConfigYun());
    StartCoroutine(GetCountEventYun());
}

void ServicesBoot::Retry(engine::Routine (ServicesBoot::*make)()) {
    engine::Ref<ServicesBoot> self(this);
    arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(RETRY_SECONDS, [self, make] {
        if (ServicesBoot* sdk = self.Get())
            sdk->StartCoroutine((sdk->*make)());
    });
}

engine::Routine ServicesBoot::GetCountryCode() {
    AwaitedRequest request =
        AwaitedRequest::Get(GameSettings::Current().String("country_url"), DownloadOptions());
    co_await request.Arrival();
    const engine::HttpResponse& r = request.Response();
    if (!r.completed || r.status != 200) {
        if (r.status != 200)
            L("网络错误: " + std::to_string(r.status));
        Retry(&ServicesBoot::GetCountryCode);
        co_return;
    }
    const std::string code = Trim(r.body);
    if (!IsCountryCode(code)) {
        L("国家码: the lookup answered something that is not a country code");
        Retry(&ServicesBoot::GetCountryCode);
        co_return;
    }
    PlayerManager::Instance().SetCountryCode(code);
    L("国家码: " + code);
}

engine::Routine ServicesBoot::GetAdConfigYun() {
    L("GetAdConfigYun GetAdConfigYun");
    const std::string url = VCenter::Instance().GetAdConfigURL();
    L(url);
    AwaitedRequest request = AwaitedRequest::Get(url, DownloadOptions());
    co_await request.Arrival();
    const engine::HttpResponse& r = request.Response();
    L("GetAdConfigYun  网络错误: " + std::to_string(r.status));
    if (!r.completed || r.status != 200) {
        Retry(&ServicesBoot::GetAdConfigYun);
        co_return;
    }
    ServicesFacade::Instance().MakeAdsConfig(Trim(r.body));
}

engine::Routine ServicesBoot::GetCountEventYun() {
    L("GetCountEventYun");
    const std::string url = VCenter::Instance().GetCountEventURL();
    L("GetCountEventYun  " + url);
    AwaitedRequest request = AwaitedRequest::Get(url, DownloadOptions());
    co_await request.Arrival();
    const engine::HttpResponse& r = request.Response();
    L("GetCountEventYun  网络错误: " + std::to_string(r.status));
    if (!r.completed || r.status != 200) {
        Retry(&ServicesBoot::GetCountEventYun);
        co_return;
    }
    // A body that does not decipher or parse is rejected there and not retried.
    if (auto applied = VCountYun::Instance().UpdateConfig(Trim(r.body)); !applied)
        L("GetCountEventYun  " + applied.error().message);
}
