#include "game/board/CoinLayouts.h"

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/PoolMgr.h"
#include "game/board/CoinRotation.h"
#include "game/board/DroppedBomb.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"

namespace {

TrayPiece* PlaceCoin(TraySpawner& spawner, const glm::vec3& local) {
    auto* coin =
        dynamic_cast<TrayPiece*>(arcade::PoolMgr::GetPoolPre("Vo_Coin", spawner.transform(), true));
    if (coin)
        coin->transform()->SetLocalPosition(local);
    return coin;
}

void SaveRecord() {
    if (GameSession* mgr = GameSession::Existing(); mgr && mgr->Info)
        mgr->Info->Save();
}

}  // namespace

void CoinLayouts::CoinAddRota(TrayPiece* coin) {
    if (!coin)
        return;
    coin->gameObject()->AddComponent<CoinRotation>();
    if (auto* c = coin->collider())
        c->SetMaterial(spawner_.highFrictionMaterial);
    SaveRecord();
}

void CoinLayouts::DeskCoinUI() {
    spawner_.StartCoroutine(DeskCoin());
}

void CoinLayouts::CoinDeckUI(int shape) {
    // Shape 3 stands for either triangle tower: a draw of 3 builds the inverted one, 4 the upright
    // one.
    if (shape == 3)
        shape = engine::Random::Range(3, 5);
    spawner_.StartCoroutine(CoinShapeUI(shape));
}

void CoinLayouts::CoinCircularUI() {
    spawner_.StartCoroutine(CoinCircular());
}
void CoinLayouts::CoinPyramidUI() {
    spawner_.StartCoroutine(CoinPyramid());
}
void CoinLayouts::CoinSquareUI() {
    spawner_.StartCoroutine(CoinSquare());
}
void CoinLayouts::CoinTriangleUI() {
    spawner_.StartCoroutine(CoinTriangle());
}
void CoinLayouts::DeCoinTriangleUI() {
    spawner_.StartCoroutine(DeCoinTriangle());
}

// Six rows of five, 30 coins: x runs from 1.85 to -1.75 and z from -4 to -8.75. The wait falls
// between rows, so the first appears at once. The save is made here because these coins skip
// CoinAddRota.
engine::Routine CoinLayouts::DeskCoin() {
    for (int r = 0; r < 6; ++r) {
        if (r > 0)
            co_await engine::Wait(0.2f);
        for (int c = 0; c < 5; ++c) {
            PlaceCoin(spawner_, glm::vec3(1.85f - 0.9f * c, -0.2f, -4.f - 0.95f * r));
            SaveRecord();
        }
    }
}

// Waits a second, then starts the shape as a routine of its own; a number without a case builds
// nothing.
engine::Routine CoinLayouts::CoinShapeUI(int i) {
    co_await engine::Wait(1.f);
    switch (i) {
        case 0:
            spawner_.StartCoroutine(CoinCircular());
            break;
        case 1:
            spawner_.StartCoroutine(CoinPyramid());
            break;
        case 2:
            spawner_.StartCoroutine(CoinSquare());
            break;
        case 3:
            spawner_.StartCoroutine(DeCoinTriangle());
            break;
        case 4:
            spawner_.StartCoroutine(CoinTriangle());
            break;
        default:
            break;
    }
}

// Twenty layers of a centre coin and a ring of five, 120 coins, finished in about 2.1 s.
engine::Routine CoinLayouts::CoinCircular() {
    for (int layer = 0; layer < 20; ++layer) {
        const float y = 0.16f * layer;
        CoinAddRota(PlaceCoin(spawner_, glm::vec3(0.f, y, -5.3f)));
        SaveRecord();
        co_await engine::Wait(0.015f);
        for (int k = 0; k < 5; ++k) {
            // Ring coins are 72 degrees apart, and odd layers turn by half of that, so each coin
            // rests across a gap: k = 1 is at 72 degrees on even layers and 108 on odd ones.
            float a = 2.f * glm::pi<float>() * k / 5.f;
            if (layer % 2 == 1)
                a += glm::pi<float>() / 5.f;
            CoinAddRota(PlaceCoin(spawner_, glm::vec3(std::cos(a), y, std::sin(a) - 5.3f)));
            co_await engine::Wait(0.015f);
        }
        co_await engine::Wait(0.015f);
    }
}

// Square layers of 5 x 5 down to a single coin, 55 in all, placed a row at a time.
engine::Routine CoinLayouts::CoinPyramid() {
    for (int layer = 0; layer < 5; ++layer) {
        const int n = 5 - layer;
        // This equals n - 1, the number of gaps in a row, and centres each layer on x 0 and z
        // -6.2. The bottom one spans x -1.8 to 1.8 and z -8.1 to -4.3; the top coin has offset 0.
        const float offset = 4.f - layer;
        for (int r = 0; r < n; ++r) {
            for (int i = 0; i < n; ++i) {
                const glm::vec3 p(0.9f * i - 0.45f * offset, 0.16f * layer,
                                  -6.2f - 0.475f * offset + 0.95f * r);
                CoinAddRota(PlaceCoin(spawner_, p));
            }
            co_await engine::Wait(0.2f);
        }
    }
}

// Eleven levels of eight coins, 88 in all. Odd levels form a square with an empty middle and even
// levels a ring, so that the coins of neighbouring levels overlap.
engine::Routine CoinLayouts::CoinSquare() {
    for (int t = 1; t <= 11; ++t) {
        const float y = 0.16f * t;
        if (t % 2 == 1) {
            for (int c = 0; c < 3; ++c) {
                CoinAddRota(PlaceCoin(spawner_, glm::vec3(1.f - 0.9f * c, y - 0.1f, -6.35f)));
                co_await engine::Wait(0.03f);
            }
            for (int c : {0, 2}) {
                CoinAddRota(PlaceCoin(spawner_, glm::vec3(1.f - 0.9f * c, y, -5.4f)));
                co_await engine::Wait(0.03f);
            }
            for (int c = 0; c < 3; ++c) {
                CoinAddRota(PlaceCoin(spawner_, glm::vec3(1.f - 0.9f * c, y - 0.1f, -4.45f)));
                co_await engine::Wait(0.03f);
            }
        } else {
            for (int k = 0; k < 8; ++k) {
                const float a = 2.f * glm::pi<float>() * k / 8.f;
                CoinAddRota(PlaceCoin(spawner_, glm::vec3(1.2f * std::cos(a), y - 0.1f,
                                                          -5.433333f + 1.2f * std::sin(a))));
                co_await engine::Wait(0.03f);
            }
        }
    }
}

namespace {

// The triangle towers: odd levels a triangle of six, even levels a ring.
std::vector<glm::vec3> TriangleLevel(int t, bool inverted) {
    // Levels count from 1, so the lowest lies at y 0.06. Each level has six coins, whatever its
    // form.
    const float y = 0.16f * t - 0.1f;
    std::vector<glm::vec3> out;
    if (t % 2 == 0) {
        for (int k = 0; k < 6; ++k) {
            const float a = 2.f * glm::pi<float>() * k / 6.f;
            out.emplace_back(0.87f * std::cos(a), y, -5.4f + 0.87f * std::sin(a));
        }
        return out;
    }
    const float wide = inverted ? -4.5f : -6.3f;
    const float tip = inverted ? -6.3f : -4.5f;
    // The order of the points is the order of placing. Both variants go from z -6.3 forward to
    // -4.5; only the end that holds the single coin differs.
    if (inverted) {
        out.emplace_back(0.f, y, tip);
        out.emplace_back(-0.44f, y, -5.4f);
        out.emplace_back(0.44f, y, -5.4f);
        for (float x : {-0.88f, 0.f, 0.88f})
            out.emplace_back(x, y, wide);
    } else {
        for (float x : {-0.88f, 0.f, 0.88f})
            out.emplace_back(x, y, wide);
        out.emplace_back(-0.44f, y, -5.4f);
        out.emplace_back(0.44f, y, -5.4f);
        out.emplace_back(0.f, y, tip);
    }
    return out;
}

}  // namespace

engine::Routine CoinLayouts::CoinTriangle() {
    for (int t = 1; t <= 11; ++t) {
        for (const glm::vec3& p : TriangleLevel(t, false)) {
            CoinAddRota(PlaceCoin(spawner_, p));
            co_await engine::Wait(0.03f);
        }
    }
}

engine::Routine CoinLayouts::DeCoinTriangle() {
    for (int t = 1; t <= 11; ++t) {
        for (const glm::vec3& p : TriangleLevel(t, true)) {
            CoinAddRota(PlaceCoin(spawner_, p));
            co_await engine::Wait(0.03f);
        }
    }
}

void CoinLayouts::DeletePos() {
    std::vector<TrayPiece*> locked;
    bool release = false;
    for (engine::Transform* child : spawner_.transform()->children()) {
        engine::GameObject* go = child->gameObject();
        if (!go->activeInHierarchy() || !go->GetComponent<CoinRotation>())
            continue;
        auto* coin = go->GetComponent<TrayPiece>();
        if (!coin)
            continue;
        locked.push_back(coin);
        if (!release && child->localPosition().z >= -2.9f)
            release = true;
    }
    if (locked.empty())
        return;
    if (!release && !DroppedBomb::bombIsRemove)
        return;
    for (TrayPiece* coin : locked) {
        if (engine::Rigidbody* rb = coin->rb())
            rb->SetConstraints(glm::bvec3(false), glm::bvec3(false));
        // Removed at once: the next check must not see the lock again.
        for (auto* lock : coin->gameObject()->GetComponents<CoinRotation>())
            engine::World::Main().DestroyComponentNow(lock);
        spawner_.StartCoroutine(RemoveMaterial(engine::Ref<TrayPiece>(coin)));
    }
}

engine::Routine CoinLayouts::RemoveMaterial(engine::Ref<TrayPiece> coin) {
    co_await engine::Wait(3.f);
    if (TrayPiece* c = coin.Get())
        if (auto* col = c->collider())
            col->SetMaterial(spawner_.coinMaterial);
}
