#include "game/state/GameMgr.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "framework/LoadPanel.h"
#include "framework/PoolMgr.h"
#include "framework/TipsPanel.h"
#include "framework/ViewMgr.h"
#include "game/board/CoinChipAnim.h"
#include "game/state/LoadDataMgr.h"
#include "localisation/LanguageManager.h"
#include "services/core/ServicesFacade.h"

namespace arcade {
namespace {

void ShowTip(const std::string& key) {
    const std::string text = LanguageManager::Instance()->GetTextByKey(key);
    engine::Log::Info("tip: " + text);
    ViewMgr::ShowViewPage<TipsPanel>()->OpenTips(text);
}

void ShowLoading(const std::string& key) {
    ViewMgr::ShowViewPage<LoadPanel>()->SetLoadText(LanguageManager::Instance()->GetTextByKey(key));
}

void HideLoading() {
    ViewMgr::HideViewPage<LoadPanel>();
}

}  // namespace

void GameMgrBase::Start() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(300);
    LoadInfo();
    LoadGame();
    ViewMgr::ShowViewPage<TipsPanel>();
}

void GameMgrBase::LoadInfo() {
    // The flag turns true at the first load, whatever its name suggests. When the game scene is
    // reloaded this returns at once, and GameScenes resets and rereads the pools itself.
    if (IsFirst)
        return;
    IsFirst = true;
    LoadDataMgr::LoadData();
    PoolMgr::ReadPoolPre();
}

void GameMgrBase::LookVideo(const std::string& scenes, const std::string& position,
                            std::function<void(bool)> del) {
    ShowLoading("loading_ad");
    engine::Ref<GameMgrBase> self(this);
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(del));
    ServicesFacade::Instance().ShowRewardAd(
        scenes, position,
        [self, answer] {
            if (*answer)
                (*answer)(true);
            engine::Log::Debug("LookVideo!!   奖励回调");
            if (self)
                self->OnRewardedVideoWatched();
            HideLoading();
        },
        [answer] {
            if (*answer)
                (*answer)(false);
            engine::Log::Debug("LookVideo!!   没广告");
            ShowTip("ad_not_ready");
            HideLoading();
        },
        [answer] {
            if (*answer)
                (*answer)(false);
            engine::Log::Debug("LookVideo!!   玩家跳过广告");
            ShowTip("skip_ads_lose");
            HideLoading();
        });
}

void GameMgrBase::LookSucceedVideo(const std::string& scenes, const std::string& position,
                                   std::function<void()> succeed) {
    ShowLoading("loading_ad");
    ServicesFacade::Instance().ShowRewardAd(
        scenes, position,
        [succeed = std::move(succeed)] {
            if (succeed)
                succeed();
            engine::Log::Debug("LookVideo!!   奖励回调");
            HideLoading();
        },
        [] {
            engine::Log::Debug("LookVideo!!   没广告");
            ShowTip("ad_not_ready");
            HideLoading();
        },
        [] {
            engine::Log::Debug("LookVideo!!   玩家跳过广告");
            ShowTip("skip_ads_lose");
            HideLoading();
        });
}

void GameMgrBase::PlayChipPs(const std::string& chipName, const glm::vec3& origin,
                             const glm::vec3& pos, engine::Transform* parent,
                             std::function<void()> done, float time) {
    // The cast gives null both for a missing chip and for a pooled object of another type. Nothing
    // flies then, and `done` is dropped without being run.
    auto* chip = dynamic_cast<CoinChipAnim*>(PoolMgr::GetPoolPre(chipName, parent, true));
    if (!chip)
        return;
    chip->transform()->SetPosition(origin);
    chip->transform()->SetLocalScale(glm::vec3(0.5f));
    chip->Move(pos, std::move(done), time);
}

void GameMgrBase::PlayChipPs(const std::string& chipName, const glm::vec3& origin,
                             const glm::vec3& pos, engine::Transform* parent) {
    for (int i = 0; i < 15; ++i) {
        auto* chip = dynamic_cast<CoinChipAnim*>(PoolMgr::GetPoolPre(chipName, parent, true));
        // The first chip that cannot be had ends the burst; those already launched fly on.
        if (!chip)
            return;
        chip->transform()->SetPosition(origin);
        chip->transform()->SetLocalScale(glm::vec3(1.f));
        chip->Move(pos, nullptr, 1.f);
    }
}

void GameMgrBase::AddDelBese(const std::string& key, const DelBase& del) {
    // Empty callbacks are not stored, but duplicates are: a callback added twice under a key is
    // called twice per SetDelBase.
    if (del)
        DelBaseDic2[key].push_back(del);
}

void GameMgrBase::RemoveDelBese(const std::string& key, const DelBase& del) {
    auto it = DelBaseDic2.find(key);
    if (it == DelBaseDic2.end())
        return;
    auto& list = it->second;
    // Removes one entry per call, so a callback added twice needs two removals. A new shared_ptr
    // around the same function does not match.
    auto found = std::find(list.begin(), list.end(), del);
    if (found != list.end())
        list.erase(found);
}

void GameMgrBase::SetDelBase(const std::string& key, float value) {
    auto it = DelBaseDic2.find(key);
    if (it == DelBaseDic2.end())
        return;
    // The loop runs over a copy because a callback may add or remove entries under this key, which
    // would invalidate iterators into the live list. Such changes count from the next call on, so
    // a callback removed midway is still called this round.
    auto list = it->second;
    for (const DelBase& d : list)
        if (d && *d)
            (*d)(value);
}

}  // namespace arcade
