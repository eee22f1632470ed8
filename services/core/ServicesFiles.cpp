#include "services/core/ServicesFiles.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Storage.h"
#include "services/core/AwaitedRequest.h"
#include "services/core/ServicesLog.h"

namespace {

constexpr double kGetTimeoutSeconds = 5.0;
constexpr double kPostTimeoutSeconds = 15.0;

// The name inside the data directory: the tag without its separator, then the
// caller's name, which must itself be a plain file name.
engine::Result<std::string> StoreName(std::string_view filename) {
    if (engine::Status s = engine::DataDirectory::CheckName(filename); !s)
        return s.error();
    return std::string(ServicesFiles::MM_TAG + 1) + std::string(filename);
}

engine::Routine Exchange(engine::Ref<engine::Component> host, AwaitedRequest request,
                         ServicesFiles::Success success, ServicesFiles::Fail fail) {
    co_await request.Arrival();
    if (!host)
        co_return;
    const engine::HttpResponse& r = request.Response();
    if (!r.completed) {
        if (fail)
            fail(r.status, r.error);
    } else if (r.status >= 400) {
        if (fail)
            fail(r.status, "HTTP " + std::to_string(r.status));
    } else if (success) {
        success(r.body);
    }
}

void Start(engine::Component* host, AwaitedRequest request, ServicesFiles::Success success,
           ServicesFiles::Fail fail) {
    engine::Ref<engine::Component> ref(host);
    host->StartCoroutine(Exchange(ref, std::move(request), std::move(success), std::move(fail)));
}

}  // namespace

std::string ServicesFiles::FilePath(std::string_view filename) {
    return engine::Storage::Data().Root() + MM_TAG + std::string(filename);
}

engine::Status ServicesFiles::SaveFile(std::string_view filename, std::string_view data) {
    ServicesLog::Instance().L("SaveFile " + FilePath(filename));
    auto name = StoreName(filename);
    engine::Status s =
        name ? engine::Storage::Data().WriteText(name.value(), data) : engine::Status(name.error());
    if (!s) {
        ServicesLog::Instance().L("save file to " + std::string(filename) + "catch exception " +
                                  s.error().message);
    }
    return s;
}

engine::Result<std::string> ServicesFiles::LoadFile(std::string_view filename) {
    ServicesLog::Instance().L("LoadFile " + FilePath(filename));
    auto name = StoreName(filename);
    engine::Error failure;
    if (name) {
        const engine::DataDirectory& data = engine::Storage::Data();
        // Only nothing at all under the name is an absent file; a directory or
        // another object standing there is a failure to read.
        std::error_code ec;
        if (!std::filesystem::exists(data.PathOf(name.value()), ec) && !ec)
            return engine::Error{"no file " + std::string(filename)};
        auto text = data.ReadText(name.value());
        if (text)
            return text;
        failure = text.error();
    } else {
        failure = name.error();
    }
    ServicesLog::Instance().L("read file with " + std::string(filename) + "catch exception " +
                              failure.message);
    return failure;
}

bool ServicesFiles::HasFile(std::string_view filename) {
    ServicesLog::Instance().L("HasFile " + FilePath(filename));
    auto name = StoreName(filename);
    return name && engine::Storage::Data().Exists(name.value());
}

void ServicesFiles::HttpGet(engine::Component* host, const std::string& url, Success success,
                            Fail fail) {
    if (!host) {
        if (fail)
            fail(0, "no component to run the request on");
        return;
    }
    engine::HttpRequestOptions options;
    options.totalTimeoutSeconds = kGetTimeoutSeconds;
    options.connectTimeoutSeconds = kGetTimeoutSeconds;
    Start(host, AwaitedRequest::Get(url, options), std::move(success), std::move(fail));
}

void ServicesFiles::HttpPostJson(engine::Component* host, const std::string& url,
                                 const std::string& jsonBody, const std::string& /*aesSecret*/,
                                 Success success, Fail fail) {
    if (!host) {
        if (fail)
            fail(0, "no component to run the request on");
        return;
    }
    engine::HttpRequestOptions options;
    options.totalTimeoutSeconds = kPostTimeoutSeconds;
    options.connectTimeoutSeconds = kPostTimeoutSeconds;
    Start(host, AwaitedRequest::Post(url, jsonBody, "text/plain", options), std::move(success),
          std::move(fail));
}
