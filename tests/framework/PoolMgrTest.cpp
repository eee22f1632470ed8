#include "framework/PoolMgr.h"

#include "engine/scene/Resources.h"
#include "framework/PoolStrBase.h"
#include "support/GameFixture.h"

using arcade::PoolBase;
using arcade::PoolMgr;

// Pool names are class names, so the test pieces live outside any namespace.
struct Counts {
    int awake = 0;
    int init = 0;
};
Counts gPiece, gBoard;

class TestPiece : public PoolBase {
public:
    void PoolAwake() override { ++gPiece.awake; }
    void Initialize() override { ++gPiece.init; }
};

class TestBoard : public PoolBase {
public:
    void PoolAwake() override { ++gBoard.awake; }
    void Initialize() override { ++gBoard.init; }
};

class UntemplatedPiece : public PoolBase {};

namespace {

class PoolMgrTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PoolMgr::Reset();
        gPiece = {};
        gBoard = {};
        engine::Resources::Register("Prefabs/Game/Vo_TestPiece", [](engine::GameObject& root) {
            root.AddComponent<TestPiece>()->IsSole = false;
        });
        engine::Resources::Register("Prefabs/Game/Vo_TestBoard", [](engine::GameObject& root) {
            root.AddComponent<TestBoard>();
        });
        // A later folder may not take a name the first one registered.
        engine::Resources::Register("Prefabs/View/Vo_TestPiece", [](engine::GameObject& root) {
            root.AddComponent<TestPiece>();
        });
        PoolMgr::ReadPoolPre();
        tray = engine::GameObject::Create("tray")->transform();
    }
    void TearDown() override {
        PoolMgr::Reset();
        GameFixture::TearDown();
    }
    engine::Transform* tray = nullptr;
};

TEST_F(PoolMgrTest, ManyInstancePoolsReuseReturnedInstancesFirstInFirstOut) {
    PoolBase* a = PoolMgr::GetPoolPre("Vo_TestPiece", tray, true);
    PoolBase* b = PoolMgr::GetPoolPre("Vo_TestPiece", tray, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(gPiece.awake, 2);
    EXPECT_EQ(gPiece.init, 2);
    EXPECT_FALSE(a->IsSole);  // the first-registered (Game) template wins
    EXPECT_EQ(a->GetPoolStr(), "Vo_TestPiece");

    engine::Transform* other = engine::GameObject::Create("other")->transform();
    a->transform()->SetPosition({1, 2, 3});
    b->EnqueueSelf();
    a->EnqueueSelf();
    a->EnqueueSelf();  // already queued: deactivated again, queued once
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(PoolMgr::QueuedCount("Vo_TestPiece"), 2u);

    PoolBase* again = PoolMgr::GetPoolPre("Vo_TestPiece", other, true);
    EXPECT_EQ(again, b);
    PoolBase* third = PoolMgr::GetPoolPre("Vo_TestPiece", other, false);
    EXPECT_EQ(third, a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), other);
    EXPECT_FLOAT_EQ(a->transform()->position().y, 2.f);  // world position kept
    EXPECT_EQ(gPiece.awake, 2);                          // PoolAwake once per instance
    EXPECT_EQ(gPiece.init, 3);                           // not for the isInit=false call
}

TEST_F(PoolMgrTest, SingleInstancePoolsHandOutOneObjectNeverInitialised) {
    EXPECT_FALSE(PoolMgr::GetIsCreate("Vo_TestBoard"));
    PoolBase* first = PoolMgr::GetPoolPre("Vo_TestBoard", nullptr, true);
    first->gameObject()->SetActive(false);
    PoolBase* second = PoolMgr::GetPoolPre("Vo_TestBoard", tray, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gBoard.awake, 1);
    EXPECT_EQ(gBoard.init, 0);
    EXPECT_TRUE(PoolMgr::GetIsCreate("Vo_TestBoard"));
    // Activation and parent are the caller's business.
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_EQ(second->transform()->parent(), nullptr);
    EXPECT_EQ(PoolMgr::GetPoolPre<TestBoard>(), second);
}

TEST_F(PoolMgrTest, TypedRequestWithoutTemplateCreatesANamedSingleInstance) {
    auto* u = PoolMgr::GetPoolPre<UntemplatedPiece>(tray, true);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->gameObject()->name(), engine::ClassNameOf<UntemplatedPiece>());
    EXPECT_TRUE(u->GetIsCreate());
    EXPECT_EQ(PoolMgr::GetPoolPre<UntemplatedPiece>(tray, true), u);
}

TEST_F(PoolMgrTest, UnregisteredNameLogsAndYieldsNothing) {
    EXPECT_EQ(PoolMgr::GetPoolPre("Vo_Nothing", tray, true), nullptr);
    EXPECT_TRUE(Logged("AllPool No (Vo_Nothing) Key!!!!", engine::LogLevel::Error));
}

TEST_F(PoolMgrTest, PlainTemplatePoolsAndTheirDuplicateNameError) {
    engine::Template plain("Spark", [](engine::GameObject&) {});
    PoolBase* sole = PoolMgr::GetPoolPre("Spark", plain, true, tray);
    ASSERT_NE(sole, nullptr);
    EXPECT_NE(dynamic_cast<arcade::PoolStrBase*>(sole), nullptr);
    EXPECT_EQ(PoolMgr::GetPoolPre("Spark", plain, true, tray), nullptr);
    EXPECT_TRUE(Logged("poolName:Spark", engine::LogLevel::Error));
    PoolBase* many = PoolMgr::GetPoolPre("Dust", plain, false, tray);
    ASSERT_NE(many, nullptr);
    EXPECT_FALSE(many->IsSole);
    many->EnqueueSelf();
    EXPECT_EQ(PoolMgr::GetPoolPre("Dust", plain, false, tray), many);
}

TEST_F(PoolMgrTest, DebugDumpListsQueuedObjectsBetweenMarkers) {
    PoolBase* a = PoolMgr::GetPoolPre("Vo_TestPiece", tray, true);
    a->EnqueueSelf();
    PoolMgr::DebugPoolDic("L");
    std::vector<std::string> lines;
    for (auto& l : logs)
        if (l.level == engine::LogLevel::Info)
            lines.push_back(l.text);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 5], "------------L Start ------------");
    EXPECT_EQ(lines[lines.size() - 4], "---Vo_TestPiece  Start");
    EXPECT_EQ(lines[lines.size() - 3], "0:" + a->gameObject()->name());
    EXPECT_EQ(lines[lines.size() - 2], "---Vo_TestPiece  End");
    EXPECT_EQ(lines[lines.size() - 1], "------------L End ------------");
}

}  // namespace
