#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassName.h"
#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "framework/PoolMgr.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSave.h"
#include "support/GameFixture.h"

namespace {

// Saves reuse what they read and wrote for pieces that did not change; every
// save must still match a record built from scratch.
class SaveSnapshotTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        arcade::PoolMgr::Reset();
        spawner = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
        spawner->LoadCoin();
        for (int i = 0; i < 12; ++i)
            AddPiece(i);
    }
    void TearDown() override {
        engine::World::Main().Reset();
        arcade::PoolMgr::Reset();
        GameFixture::TearDown();
    }

    engine::GameObject* AddPiece(int i) {
        engine::GameObject* go = engine::GameObject::Create("piece", spawner->transform());
        go->AddComponent<TrayPiece>()->Index = i % 5;
        go->transform()->SetPosition({-14.f + 0.37f * float(i), 0.08f, -6.2f + 0.11f * float(i)});
        go->transform()->SetEulerAngles({0.f, 17.f * float(i), 0.f});
        pieces.push_back(go);
        return go;
    }

    // The snapshot as the scene stands, read the plain way.
    std::vector<CoinInfo> Walk() const {
        std::vector<CoinInfo> out;
        for (engine::Transform* child : spawner->transform()->children()) {
            engine::GameObject* go = child->gameObject();
            const TrayPiece* coin =
                go->activeInHierarchy() ? go->GetComponent<TrayPiece>() : nullptr;
            if (!coin)
                continue;
            const glm::vec3 p = child->position();
            const glm::vec3 r = child->eulerAngles();
            const engine::Collider* c = coin->collider();
            out.push_back(CoinInfo{
                coin->GetPoolStr().empty() ? engine::ClassName(typeid(*coin)) : coin->GetPoolStr(),
                coin->Index, p.x, p.y, p.z, r.x, r.y, r.z, child->localScale().x, coin->IsLocked(),
                c && c->materialName() == "Cointriangle"});
        }
        return out;
    }

    void ExpectSaveMatchesAFreshRecord(GameSave& info) {
        info.Save();
        const std::vector<CoinInfo> expected = Walk();
        ASSERT_TRUE(info.CoinInfos.has_value());
        ASSERT_EQ(info.CoinInfos->size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE((*info.CoinInfos)[i].SameStoredForm(expected[i])) << "piece " << i;
        // A record loaded from the stored text has no reuse to lean on.
        GameSave fresh;
        EXPECT_EQ(fresh.ToJson(), Store().GetString("Game_Key_Info"));
    }

    TraySpawner* spawner = nullptr;
    // Slot i holds piece i for the whole test. Entries are never removed, so the slot of a
    // destroyed piece must not be used again.
    std::vector<engine::GameObject*> pieces;
};

TEST_F(SaveSnapshotTest, EveryKindOfChangeBetweenSavesIsSaved) {
    GameSave info;
    ExpectSaveMatchesAFreshRecord(info);
    ExpectSaveMatchesAFreshRecord(info);  // nothing changed

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"two neighbours move, one turns",
         [&] {
             pieces[3]->transform()->SetPosition({1.f, 2.f, 3.f});
             pieces[4]->transform()->SetPosition({1.5f, 2.f, 3.f});
             pieces[7]->transform()->SetEulerAngles({10.f, 20.f, 30.f});
         }},
        {"one is destroyed", [&] { engine::World::Main().DestroyImmediate(pieces[2]); }},
        {"one is added, one hidden",
         [&] {
             AddPiece(40);
             pieces[5]->SetActive(false);
         }},
        {"one shown again, moved while hidden",
         [&] {
             pieces[5]->transform()->SetPosition({0.f, -1.f, 0.f});
             pieces[5]->SetActive(true);
         }},
        {"lock, index, scale and pool name",
         [&] {
             pieces[0]->GetComponent<TrayPiece>()->AddLock(1);
             pieces[1]->GetComponent<TrayPiece>()->Index = 99;
             pieces[6]->transform()->SetLocalScale({1.25f, 1.25f, 1.25f});
             pieces[8]->GetComponent<TrayPiece>()->SetPoolStr("Vo_Item");
         }},
        {"a collider with the friction material arrives",
         [&] { pieces[9]->AddComponent<engine::Collider>()->SetMaterial("Cointriangle"); }},
        {"its material changes",
         [&] { pieces[9]->GetComponent<engine::Collider>()->SetMaterial("Coin"); }},
        {"a piece loses its coin",
         [&] { engine::World::Main().DestroyComponentNow(pieces[10]->GetComponent<TrayPiece>()); }},
        {"the tray itself moves",
         [&] {
             spawner->transform()->SetPosition({0.f, 0.5f, 0.25f});
         }},
        {"a piece is moved to the front", [&] { pieces[11]->transform()->SetSiblingIndex(0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ExpectSaveMatchesAFreshRecord(info);
    }
}

// The next start: a record saved before the new spawner has laid the board
// (a start flag, a credit during the preload) keeps the stored tray.
TEST_F(SaveSnapshotTest, SavesBeforeTheBoardIsLaidKeepTheStoredTray) {
    {
        GameSave info;
        info.Save();
    }
    const nlohmann::json stored = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    ASSERT_EQ(stored["CoinInfos"].size(), 12u);

    engine::World::Main().Reset();
    arcade::PoolMgr::Reset();
    for (bool spawnerExists : {false, true}) {
        SCOPED_TRACE(spawnerExists ? "spawner not started" : "no spawner");
        if (spawnerExists) {
            ASSERT_FALSE(arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false)->BoardLoaded());
        }
        GameSave info;
        ASSERT_EQ(info.CoinInfos->size(), 12u);
        info.CoinAmount = 1000;
        info.Save();
        const nlohmann::json now = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
        EXPECT_EQ(now["CoinAmount"], 1000);
        EXPECT_EQ(now["CoinInfos"], stored["CoinInfos"]);
    }
}

// The text reuse keys on the values alone, whoever set them.
TEST_F(SaveSnapshotTest, EditedListsAreWrittenAsFromScratch) {
    GameSave info;
    info.CoinInfos = std::vector<CoinInfo>{};
    for (int i = 0; i < 8; ++i) {
        info.CoinInfos->push_back(CoinInfo{"Vo_Coin", i, 0.5f * float(i), 0.f, -1.f, 0.f, 90.f, 0.f,
                                           1.f, false, i % 2 == 0});
    }
    struct Edit {
        const char* what;
        std::function<void(std::vector<CoinInfo>&)> apply;
    };
    const std::vector<Edit> edits = {
        {"zero becomes minus zero", [](auto& l) { l[1].PosY = -0.f; }},
        {"first removed", [](auto& l) { l.erase(l.begin()); }},
        {"one inserted in the middle",
         [](auto& l) {
             l.insert(l.begin() + 3, CoinInfo{"Vo_Item", 7, 1.f, 2.f, 3.f});
         }},
        {"two removed together", [](auto& l) { l.erase(l.begin() + 1, l.begin() + 3); }},
        {"type and flags change",
         [](auto& l) {
             l[0].Type = "Vo_FeatureCoinBag";
             l[2].isCoinRo = true;
             l.back().isFriction = !l.back().isFriction;
         }},
        {"a name that needs escaping", [](auto& l) { l[1].Type = "a\"b\\c"; }},
        {"emptied", [](auto& l) { l.clear(); }},
    };
    const std::string before = info.ToJson();
    EXPECT_EQ(info.ToJson(), before);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply(*info.CoinInfos);
        GameSave fresh;
        fresh.CoinInfos = info.CoinInfos;
        EXPECT_EQ(info.ToJson(), fresh.ToJson());
    }
}

}  // namespace
