#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"

namespace {

// Counts heap allocations so that the steady-state Update can report how many it makes.
std::atomic<long> g_allocations{0};

}  // namespace

// GCC pairs the replaced new with free() at inlined call sites and warns wrongly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenManager;

// One frame with 1,000 running vec3 tweens and 1,000 delayed calls still waiting.
void BM_UpdateRunningAndPending(benchmark::State& state) {
    TweenManager m;
    std::vector<glm::vec3> values(1000, glm::vec3(0.f));
    int fired = 0;
    for (glm::vec3& v : values) {
        m.To([&v] { return v; }, [&v](glm::vec3 n) { v = n; }, glm::vec3(1.f, 2.f, 3.f), 2.f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
        m.DelayedCall(1e9f, [&fired] { ++fired; });
    }
    m.Update(0.f, 0.f);  // moves the new tweens onto the active list
    const long before = g_allocations.load();
    for (auto _ : state) {
        m.Update(1.f / 60.f, 1.f / 60.f);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocs_per_update"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UpdateRunningAndPending);

// Making a vec3 tween and completing it at once (slot reuse, callbacks, kill).
void BM_CreateAndComplete(benchmark::State& state) {
    TweenManager m;
    glm::vec3 v(0.f);
    for (auto _ : state) {
        m.To([&v] { return v; }, [&v](glm::vec3 n) { v = n; }, glm::vec3(1.f), 0.5f).Complete();
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateAndComplete);

// A batch of 1,000 short tweens created and played to completion by Updates.
void BM_CreateAndRunToCompletion(benchmark::State& state) {
    TweenManager m;
    std::vector<glm::vec3> values(1000, glm::vec3(0.f));
    for (auto _ : state) {
        for (glm::vec3& v : values)
            m.To([&v] { return v; }, [&v](glm::vec3 n) { v = n; }, glm::vec3(1.f), 0.1f);
        while (m.ActiveCount() > 0)
            m.Update(1.f / 60.f, 1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndRunToCompletion);

// Delayed calls as the game makes them: many pending, a few falling due each frame.
void BM_DelayedCallsFallingDue(benchmark::State& state) {
    TweenManager m;
    int fired = 0;
    float delay = 0.f;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            delay = delay > 2.f ? 0.f : delay + 0.01f;
            m.DelayedCall(delay, [&fired] { ++fired; });
        }
        m.Update(1.f / 60.f, 1.f / 60.f);
    }
    benchmark::DoNotOptimize(fired);
    state.counters["pending"] = m.ActiveCount();
}
BENCHMARK(BM_DelayedCallsFallingDue);

}  // namespace
