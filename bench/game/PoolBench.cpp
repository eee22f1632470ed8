#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "framework/PoolMgr.h"

class BenchPiece : public arcade::PoolBase {};

namespace {

// Hands out and returns 10,000 pooled pieces once the pool is warm.
void BM_PoolHandOutAndReturn10k(benchmark::State& state) {
    engine::World::Main().Reset();
    engine::Resources::Clear();
    arcade::PoolMgr::Reset();
    engine::Resources::Register("Prefabs/Game/Vo_BenchPiece", [](engine::GameObject& root) {
        root.AddComponent<BenchPiece>()->IsSole = false;
    });
    arcade::PoolMgr::ReadPoolPre();
    engine::Transform* tray = engine::GameObject::Create("tray")->transform();
    std::vector<arcade::PoolBase*> out;
    out.reserve(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            out.push_back(arcade::PoolMgr::GetPoolPre("Vo_BenchPiece", tray, true));
        for (arcade::PoolBase* p : out)
            p->EnqueueSelf();
        out.clear();
    }
    arcade::PoolMgr::Reset();
    engine::World::Main().Reset();
}
BENCHMARK(BM_PoolHandOutAndReturn10k)->Unit(benchmark::kMillisecond);

}  // namespace
