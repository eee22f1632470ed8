#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <typeinfo>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioLoop.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "framework/GameAudioClips.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BigCoinPiece.h"
#include "game/board/FrontWinZone.h"
#include "game/board/PusherPlate.h"
#include "game/board/QuestItemPiece.h"
#include "game/board/SideLossZone.h"
#include "game/board/TimedEffect.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;

// The whole board (cabinet, pusher, spawner with its default coins) on a
// 0.02 s clock, with physics, a recording audio backend and the game's clips.
class FeatureTest : public GameStateFixture {
public:
    // Set in the constructor, so the frames run during SetUp already use it. One second of game
    // time is 50 frames.
    FeatureTest() { dt = 0.02f; }

    void SetUp() override {
        GameStateFixture::SetUp();
        engine::AudioClipLibrary::Clear();
        backend = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(backend);
        engine::InstallAudioPhases(*loop);
        engine::InstallPhysicsPhases(*loop);
        arcade::GameAudioClips::RegisterStandIns();
        engine::Random::Seed(7);
        GameScreens::Install(&screens);
        GameTemplates::RegisterAll();

        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        ASSERT_NE(mgr->Info, nullptr);
        // Far enough from the next level that a win never levels up.
        Info().Level = 10;
        Info().Xp = 0.f;
        // Above the regeneration limit, so no coin is added over time.
        Info().CoinAmount = 100;
        cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false);
        spawner = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
        ASSERT_NE(cabinet, nullptr);
        ASSERT_NE(spawner, nullptr);
        pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
        ASSERT_NE(pusher, nullptr);
        catcher = engine::GameObject::Create("Catcher")->AddComponent<FrontWinZone>();
        Seconds(1.0);  // the default board settles
        backend->ClearEvents();
    }
    void TearDown() override {
        GameStateFixture::TearDown();
        engine::AudioClipLibrary::Clear();
        engine::Audio::Reset();
    }

    GameSave& Info() { return *mgr->Info; }
    // The board has no pages; what it asks of them is counted.
    struct Screens : GameScreens {
        int flipCards = 0;
        void OpenFlipCards() override { ++flipCards; }
    } screens;
    using GameFixture::Logged;
    using GameFixture::Seconds;

    // Clip names started since the last ClearEvents, sorted.
    std::vector<std::string> Played() const {
        // Duplicates are kept: a clip started twice is listed twice, so comparing with an expected
        // list also notices a sound played once too often.
        std::vector<std::string> out;
        for (const auto& e : backend->Events())
            if (e.kind == Kind::Play)
                out.push_back(e.clip);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Active children of the spawner carrying exactly a T (not a subclass).
    template <typename T>
    int ActivePieces() const {
        int n = 0;
        for (engine::Transform* child : spawner->transform()->children()) {
            engine::GameObject* go = child->gameObject();
            auto* piece = go->GetComponent<TrayPiece>();
            if (go->activeSelf() && piece && typeid(*piece) == typeid(T))
                ++n;
        }
        return n;
    }

    // The active instance of pool `name` nearest to `at`, or null.
    static arcade::PoolBase* ActiveEffectAt(const std::string& name, const glm::vec3& at) {
        // The on-screen effects sit under the HUD, which these tests never show.
        for (engine::GameObject* root : engine::World::Main().RootObjects())
            for (auto* effect : root->GetComponentsInChildren<TimedEffect>(true))
                if (effect->gameObject()->activeSelf() && effect->GetPoolStr() == name &&
                    glm::length(effect->transform()->position() - at) < 1e-3f)
                    return effect;
        return nullptr;
    }

    TrayPiece* Place(const std::string& pool, const glm::vec3& at) {
        return spawner->Spawn(pool, at, false);
    }

    std::shared_ptr<engine::HeadlessAudioBackend> backend;
    GameSession* mgr = nullptr;
    TrayCabinet* cabinet = nullptr;
    TraySpawner* spawner = nullptr;
    PusherPlate* pusher = nullptr;
    FrontWinZone* catcher = nullptr;
};

// What the board looked like just before a catch, for the checks to compare.
struct Before {
    GameSave info;
    int coins = 0;
    int items = 0;
};

// One row of the table: the piece to place and what its catch must leave behind. The closure runs
// after the shared checks and may be null. It gets the fixture as an argument and uses it from
// outside the class, which is why the members of FeatureTest are public.
struct WinCase {
    const char* pool;
    // Clips started by the catch, "coin_waste" of the catcher included.
    std::vector<std::string> sounds;
    // The effect left on screen, at (x, effectY, -100); none when null.
    const char* effect;
    // Read only when effect is set; rows without an effect put 0 here.
    float effectY;
    float xp;  // experience gained, the catcher's point included
    std::function<void(FeatureTest&, const Before&)> check;
};

// GoogleTest finds this function by argument-dependent lookup and shows the pool name in its
// messages instead of the bytes of the struct.
void PrintTo(const WinCase& c, std::ostream* os) {
    *os << c.pool;
}

const WinCase kWins[] = {
    {"Vo_FeatureBonus", {"coin_waste"}, nullptr, 0.f, 1.f, nullptr},
    {"Vo_FeatureExp", {"coin_box_exp_up", "coin_waste"}, "Xp", -1.5f, 51.f, nullptr},
    {"Vo_FeatureCash", {"coin_waste"}, "Cash", -1.25f, 1.f, nullptr},
    {"Vo_FeatureWall",
     {"coin_collect", "coin_waste", "wall_appear_02"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) {
         // The wall needs time to move, so its height is read only after a further 1.1 s.
         t.Seconds(1.1);
         EXPECT_NEAR(t.cabinet->_wall->localPosition().y, -6.f, 1e-3f);
     }},
    {"Vo_FeatureJackpot",
     {"coin_jackpot_popup_02", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) {
         t.Seconds(1.1);
         // The box is judged by its scale, which must have reached 0.3 by this time.
         EXPECT_NEAR(t.cabinet->_box->localScale().x, 0.3f, 1e-3f);
     }},
    {"Vo_FeatureCoinBag",
     {"coin_coinsdrop_02", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) { EXPECT_EQ(t.ActivePieces<TrayPiece>(), b.coins + 10); }},
    {"Vo_FeaturePrize",
     {"coin_box_gift_out", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) {
         EXPECT_EQ(t.ActivePieces<QuestItemPiece>(), b.items + 1);
         EXPECT_TRUE(t.Logged("FeaturePrize", engine::LogLevel::Debug));
     }},
    {"Vo_FeaturePush",
     {"cointower", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) { EXPECT_TRUE(t.pusher->GetIsPushAll()); }},
    {"Vo_FeaturePowerUp",
     {"coinattack", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) {
         // Compared with a plain 10 and not with the earlier value: the progress has to stand at
         // 10, and IsReadyProp has to agree.
         EXPECT_EQ(t.Info().PropProgress, 10);
         EXPECT_TRUE(t.mgr->IsReadyProp());
     }},
    {"Vo_ChipFlipCards",
     {"coin_waste", "flip_card"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) {
         // The chip's ticket is saved for the game it asks to open (whose
         // page takes it).
         EXPECT_EQ(t.Info().FlipCardCount, b.info.FlipCardCount + 1);
         EXPECT_EQ(GameSave().FlipCardCount, b.info.FlipCardCount + 1);
         EXPECT_EQ(t.screens.flipCards, 1) << "the flip-card game asked to open";
     }},
    {"Vo_ChipScratchCard",
     {"chip_collect", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) {
         EXPECT_EQ(t.Info().ScratchCardCount, b.info.ScratchCardCount + 1);
         // Scratch and spin chips play the same clip, so each of the two rows also checks that the
         // other one's counter stood still.
         EXPECT_EQ(t.Info().SpinWheelCount, b.info.SpinWheelCount);
     }},
    {"Vo_ChipSpinWheel",
     {"chip_collect", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) {
         EXPECT_EQ(t.Info().SpinWheelCount, b.info.SpinWheelCount + 1);
         EXPECT_EQ(t.Info().ScratchCardCount, b.info.ScratchCardCount);
     }},
    {"Vo_FeatureBigCoinChip",
     // The big coin's own fall sound as it is dropped in.
     {"bigcoin_fall", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) { EXPECT_EQ(t.ActivePieces<BigCoinPiece>(), 1); }},
    {"Vo_FeatureMegaDozer",
     {"coin_waste", "coinattack"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) { EXPECT_FLOAT_EQ(t.pusher->HalfStrokeTime(), 1.f); }},
    {"Vo_FeatureHugeBlast",
     {"coin_coinsdrop_02", "coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) { EXPECT_EQ(t.mgr->Multiple(), 2); }},
    {"Vo_Featuretournament",
     {"coin_waste", "collection_show"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before& b) {
         const GameSave& i = t.Info();
         EXPECT_EQ(i.BombCount + i.HammerCount + i.ShakeCount,
                   b.info.BombCount + b.info.HammerCount + b.info.ShakeCount + 1);
         EXPECT_TRUE(t.Logged("Featuretournament", engine::LogLevel::Debug));
     }},
    {"Vo_FeatureEventChip", {"coin_waste", "coinrush"}, "Cash", -1.25f, 1.f, nullptr},
    {"Vo_FeatureEventChipB",
     {"coin_waste"},
     nullptr,
     0.f,
     1.f,
     [](FeatureTest& t, const Before&) {
         EXPECT_TRUE(t.Logged("FeatureEventChipB", engine::LogLevel::Debug));
     }},
    {"Vo_FeatureBigCoin", {"coin_waste"}, "MegaCoin", -1.5f, 1.f, nullptr},
};

// Each kind on a board of its own, so that no other piece's win mixes in.
class FeatureWinTest : public FeatureTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(FeatureWinTest, CatchWinsItsOwnThingAndLeavesTheBoard) {
    const WinCase& c = GetParam();
    const glm::vec3 at(-13.2f, 0.5f, -4.f);
    TrayPiece* piece = Place(c.pool, at);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->GetPoolStr(), c.pool);
    Before before{Info(), ActivePieces<TrayPiece>(), ActivePieces<QuestItemPiece>()};
    const glm::vec3 caughtAt = piece->transform()->position();
    backend->ClearEvents();

    catcher->TriggerCoin(piece);
    Frames(1);

    std::vector<std::string> sounds = c.sounds;
    std::sort(sounds.begin(), sounds.end());
    EXPECT_EQ(Played(), sounds);
    EXPECT_FLOAT_EQ(Info().Xp, before.info.Xp + c.xp);
    // Won coins and cash are booked only when their flights land.
    EXPECT_EQ(Info().CoinAmount, before.info.CoinAmount);
    EXPECT_FLOAT_EQ(Info().CashAmount, before.info.CashAmount);
    EXPECT_FALSE(piece->gameObject()->activeSelf());
    EXPECT_EQ(arcade::PoolMgr::QueuedCount(c.pool), 1u);
    EXPECT_NE(ActiveEffectAt("Vo_ef_common_reward", caughtAt), nullptr);
    if (c.effect) {
        EXPECT_NE(ActiveEffectAt(c.effect, {caughtAt.x, c.effectY, -100.f}), nullptr) << c.effect;
    }
    for (const char* other : {"Cash", "Xp", "MegaCoin"}) {
        if (!c.effect || std::string(other) != c.effect) {
            EXPECT_EQ(ActiveEffectAt(other, {caughtAt.x, -1.25f, -100.f}), nullptr) << other;
            EXPECT_EQ(ActiveEffectAt(other, {caughtAt.x, -1.5f, -100.f}), nullptr) << other;
        }
    }
    if (c.check)
        c.check(*this, before);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FeatureWinTest, ::testing::ValuesIn(kWins),
                         [](const ::testing::TestParamInfo<WinCase>& param) {
                             // Names each test after its pool instead of a number. GoogleTest
                             // allows only letters, digits and underscores in such a name and
                             // wants no name twice, so a pool can have just one row in kWins.
                             return std::string(param.param.pool);
                         });

TEST_F(FeatureTest, PiecesLostAtTheSideOnlyLeaveTheBoard) {
    pusher->Pause(true);  // nothing else leaves the board meanwhile
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Vo_FeatureCash", "Cash"},        {"Vo_FeatureExp", "Xp"},
        {"Vo_FeatureBigCoin", "MegaCoin"}, {"Vo_FeatureWall", nullptr},
        {"Vo_ChipScratchCard", nullptr},
    };
    SideLossZone* death = engine::GameObject::Create("Death")->AddComponent<SideLossZone>();
    for (const auto& [pool, effect] : cases) {
        SCOPED_TRACE(pool);
        TrayPiece* piece = Place(pool, {-11.f, 0.5f, -5.f});
        const GameSave before = Info();
        backend->ClearEvents();
        death->TriggerCoin(piece);
        Frames(1);
        EXPECT_EQ(Played(), std::vector<std::string>{"coin_waste"});
        EXPECT_FLOAT_EQ(Info().Xp, before.Xp);
        EXPECT_EQ(Info().ScratchCardCount, before.ScratchCardCount);
        EXPECT_EQ(arcade::PoolMgr::QueuedCount(pool), 1u);
        if (effect) {
            const float y = std::string(effect) == "Cash" ? -1.25f : -1.5f;
            EXPECT_NE(ActiveEffectAt(effect, {-11.f, y, -100.f}), nullptr);
        }
        Seconds(2.1);
    }
}

TEST_F(FeatureTest, EventChipWonInTheDoubleWindowIsWonWhileTheWindowHolds) {
    pusher->Pause(true);  // nothing else leaves the board meanwhile
    // The two flights of 0.1 cash each are started by the HUD's flight
    // helper; what can be seen here is that the window is open at the catch
    // and closes BonusTime seconds after the huge blast.
    catcher->TriggerCoin(Place("Vo_FeatureHugeBlast", {-14.f, 0.5f, -4.f}));
    ASSERT_EQ(mgr->Multiple(), 2);
    Seconds(1.0);
    backend->ClearEvents();
    catcher->TriggerCoin(Place("Vo_FeatureEventChip", {-14.f, 0.5f, -4.f}));
    EXPECT_EQ(mgr->Multiple(), 2);
    Frames(1);
    EXPECT_EQ(backend->Count(Kind::Play, "coinrush"), 1u);
    // Counted from the huge blast this ends about 0.12 s after the window: 1.0 s waited above, one
    // frame of 0.02 s, then BonusTime - 0.9 s. A multiplier of 1 here also shows that the event
    // chip did not prolong the window.
    Seconds(mgr->BonusTime - 1.0 + 0.1);
    EXPECT_EQ(mgr->Multiple(), 1);
}

TEST_F(FeatureTest, BigCoinJoltsTheBoardOnlyOnItsFirstContactAfterInitialize) {
    pusher->Pause(true);  // nothing else leaves the board meanwhile
    TrayPiece* probe = nullptr;
    for (engine::Transform* child : spawner->transform()->children())
        if (auto* c = child->gameObject()->GetComponent<TrayPiece>();
            c && c->gameObject()->activeSelf())
            probe = c;
    ASSERT_NE(probe, nullptr);

    // Highest upward speed of the probe coin over `seconds`.
    auto peakRise = [&](double seconds) {
        float peak = -1e9f;
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end) {
            Frames(1);
            peak = std::max(peak, probe->rb()->velocity().y);
        }
        return peak;
    };

    struct Case {
        bool initialised;
        bool shakes;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.initialised ? "dropped in" : "restored");
        backend->ClearEvents();
        auto* big = dynamic_cast<BigCoinPiece*>(
            arcade::PoolMgr::GetPoolPre("Vo_FeatureBigCoin", spawner->transform(), c.initialised));
        ASSERT_NE(big, nullptr);
        ASSERT_NE(big->Trail(), nullptr);
        big->transform()->SetPosition({-14.f, 1.5f, -6.f});
        EXPECT_EQ(big->isCollision, !c.initialised);
        if (c.initialised) {
            EXPECT_TRUE(big->Trail()->activeSelf());
        }

        const float peak = peakRise(1.5);
        EXPECT_TRUE(big->isCollision);
        EXPECT_EQ(backend->Count(Kind::Play, "bigcoin_fall"), c.initialised ? 1u : 0u);
        EXPECT_EQ(backend->Count(Kind::Play, "bigcoin_hit"), c.shakes ? 1u : 0u);
        if (c.shakes) {
            EXPECT_GT(peak, 1.f);
            EXPECT_FALSE(big->Trail()->activeSelf());
        } else {
            EXPECT_LT(peak, 0.5f);
        }
        // Later contacts (it keeps lying on the tray) do nothing more.
        peakRise(1.0);
        EXPECT_EQ(backend->Count(Kind::Play, "bigcoin_hit"), c.shakes ? 1u : 0u);
        big->EnqueueSelf();
        Seconds(1.5);
    }
}

TEST_F(FeatureTest, PrizeCaughtAtTheFrontLeavesAQuestItemThatCanBeCaughtToo) {
    pusher->Pause(true);  // nothing else leaves the board meanwhile
    TrayPiece* prize = Place("Vo_FeaturePrize", {-14.f, 0.f, -1.f});
    ASSERT_NE(prize, nullptr);
    // It falls off the front edge into the cabinet's catcher.
    Seconds(1.0);
    ASSERT_FALSE(prize->gameObject()->activeSelf());
    ASSERT_EQ(arcade::PoolMgr::QueuedCount("Vo_FeaturePrize"), 1u);
    EXPECT_EQ(backend->Count(Kind::Play, "coin_box_gift_out"), 1u);

    QuestItemPiece* item = nullptr;
    for (engine::Transform* child : spawner->transform()->children())
        if (auto* i = child->gameObject()->GetComponent<QuestItemPiece>())
            item = i;
    ASSERT_NE(item, nullptr);
    engine::Ref<engine::GameObject> itemObject(item->gameObject());
    EXPECT_NE(ActiveEffectAt("Vo_ef_wuti_appear", {item->transform()->position().x, 0.f,
                                                   item->transform()->position().z}),
              nullptr);

    // The item lies on the tray until it too goes over the edge.
    Seconds(1.0);
    ASSERT_TRUE(itemObject);
    const float xp = Info().Xp;
    item->transform()->SetPosition({-14.f, 0.f, -1.f});
    item->rb()->SetVelocity({0.f, -1.f, 0.f});
    Seconds(1.0);
    EXPECT_FALSE(itemObject);
    EXPECT_EQ(backend->Count(Kind::Play, "additionchip"), 1u);
    EXPECT_FLOAT_EQ(Info().Xp, xp + 1.f);
}

TEST_F(FeatureTest, DecorativeEffectsReturnThemselvesAfterTheirTime) {
    pusher->Pause(true);  // nothing else leaves the board meanwhile
    const std::vector<std::pair<const char*, float>> cases = {
        {"Cash", 1.3f},
        {"MegaCoin", 1.3f},
        {"Xp", 1.3f},
        {"CoinWall", 1.3f},
        {"CoinShower", 1.3f},
        {"HugeBlast", 1.3f},
        {"PushAttack", 1.3f},
        {"Vo_ef_common_reward", 2.f},
        {"Vo_ef_wuti_appear", 2.f},
        {"Vo_ef_card_click", 2.f},
    };
    for (const auto& [name, lifetime] : cases) {
        SCOPED_TRACE(name);
        arcade::PoolBase* effect = arcade::PoolMgr::GetPoolPre(name, nullptr, true);
        ASSERT_NE(dynamic_cast<TimedEffect*>(effect), nullptr);
        EXPECT_EQ(effect->GetPoolStr(), name);
        Seconds(lifetime - 0.06);
        EXPECT_TRUE(effect->gameObject()->activeSelf());
        // Handed out again while still out: the full time starts over.
        if (std::string(name) == "Cash") {
            effect->Initialize();
            Seconds(lifetime - 0.06);
            EXPECT_TRUE(effect->gameObject()->activeSelf());
        }
        Seconds(0.12);
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        EXPECT_EQ(arcade::PoolMgr::QueuedCount(name), 1u);
        // The next one comes from the queue.
        EXPECT_EQ(arcade::PoolMgr::GetPoolPre(name, nullptr, true), effect);
        EXPECT_TRUE(effect->gameObject()->activeSelf());
    }
}

}  // namespace
