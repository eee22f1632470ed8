/*
 * Times a full board at three depths: batching alone on the CPU, the shadow pass, and a whole
 * frame. BuildBoard fills the shared World::Main() with a camera, the tray and the pieces; each
 * benchmark calls it before its loop and resets the world after its counters are read. The two GL
 * benchmarks first need the X server, then a window, then a renderer, and skip with an error if
 * one of these fails.
 */
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "../../../tests/engine/render/XvfbServer.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

using engine::MeshLibrary;

// A full board: the tray and 500 pieces (one in ten a chip), under the
// board's camera.
void BuildBoard() {
    engine::World::Main().Reset();
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({-14.f, 9.5f, 2.5f});
    cam->transform()->SetEulerAngles({44.f, 180.f, 0.f});
    cam->AddComponent<engine::Camera>()->fieldOfView = 52.f;
    auto put = [](engine::MeshId mesh, glm::vec3 pos, glm::vec3 scale) {
        engine::GameObject* go = engine::GameObject::Create("Piece");
        go->transform()->SetPosition(pos);
        // Angles come from the position, so the pieces look scattered yet are the same in each
        // run. For x = -17.2, x * 97 truncates to -1668, and the remainder by 20 gives a tilt of
        // -8 degrees.
        go->transform()->SetEulerAngles(
            {static_cast<float>(static_cast<int>(pos.x * 97) % 20), pos.z * 37.f, 0.f});
        auto* r = go->AddComponent<engine::Renderable>();
        r->mesh = mesh;
        r->scale = scale;
        r->material.metallic = 1.f;
    };
    put(MeshLibrary::Main().Box(), {-14.f, -0.53f, -9.25f}, {7.2f, 0.5f, 13.5f});
    // Lays pieces in layers of 9 by 14, that is 126, so 500 make three full layers and one of 122.
    // Piece 130 is in column 4, row 0 of layer 1: x = -13.8, z = -15, y = -0.04.
    for (int i = 0; i < 500; ++i) {
        const float x = -17.2f + static_cast<float>(i % 9) * 0.85f;
        const float z = -15.f + static_cast<float>((i / 9) % 14) * 0.9f;
        const float y = -0.2f + 0.16f * static_cast<float>(i / 126);
        put(i % 10 == 0 ? MeshLibrary::Main().Chip() : MeshLibrary::Main().Coin(), {x, y, z},
            glm::vec3(1.f));
    }
}

void BM_BatchFullBoard(benchmark::State& state) {
    BuildBoard();
    engine::InstanceBatcher batcher;
    for (auto _ : state) {
        // One batcher serves all iterations, so it is emptied first; otherwise the board would be
        // added on top of the last one.
        batcher.Clear();
        batcher.AddActiveRenderables();
        batcher.Build({engine::Camera::Main()->transform()->position(), 980.f});
        benchmark::DoNotOptimize(batcher.instances().data());
    }
    state.counters["batches"] = static_cast<double>(batcher.batches().size());
    engine::World::Main().Reset();
}
BENCHMARK(BM_BatchFullBoard)->Unit(benchmark::kMicrosecond);

// CPU time of one rendered frame (glFinish included) on the machine's GL,
// which under Xvfb is Mesa's llvmpipe: shadow map, lit pass, no UI.
void BM_RenderFullBoard(benchmark::State& state) {
    // The server must be up before Window::Open, which needs a display.
    if (!rendertest::XvfbServer::Shared().Start()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    engine::WindowOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    auto window = engine::Window::Open(options);
    if (!window) {
        state.SkipWithError(window.error().message.c_str());
        return;
    }
    auto renderer = engine::Renderer::Create(*window.value());
    if (!renderer) {
        state.SkipWithError(renderer.error().message.c_str());
        return;
    }
    BuildBoard();
    for (auto _ : state) {
        renderer.value()->Draw();
        // GL may just queue the commands; waiting here makes the iteration include the drawing
        // itself.
        glFinish();
    }
    const engine::RenderStats& s = renderer.value()->lastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["shadow_triangles"] =
        static_cast<double>(renderer.value()->scene().lastShadowTriangles());
    // The renderer goes before the window, because its GL objects must be released while the
    // window's context still exists.
    renderer.value().reset();
    window.value().reset();
    engine::World::Main().Reset();
}
// The second size has four times the pixels for the same scene, which separates per-pixel cost
// from per-piece cost. Wall time is used because llvmpipe rasterises on worker threads that this
// thread's CPU time leaves out.
BENCHMARK(BM_RenderFullBoard)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The shadow map alone (batching, upload and the depth pass), so the lit
// pass's share is the difference from BM_RenderFullBoard.
void BM_ShadowMapFullBoard(benchmark::State& state) {
    if (!rendertest::XvfbServer::Shared().Start()) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    auto window = engine::Window::Open(engine::WindowOptions{});
    if (!window) {
        state.SkipWithError(window.error().message.c_str());
        return;
    }
    auto scene = engine::SceneRenderer::Create(window.value()->dialect());
    if (!scene) {
        state.SkipWithError(scene.error().message.c_str());
        return;
    }
    BuildBoard();
    const engine::Camera* cam = engine::Camera::Main();
    engine::SceneView view;
    view.view = cam->ViewMatrix();
    // Same shape as the 540 by 960 run of BM_RenderFullBoard, so that is the row to subtract from.
    // The view is built once, since nothing moves.
    view.projection = cam->ProjectionMatrix(540.f / 960.f);
    view.eye = cam->transform()->position();
    engine::RenderStats stats;
    for (auto _ : state) {
        // Zeroed per iteration so that the counters describe one pass, not a running total.
        stats = {};
        scene.value()->RenderShadowMap(view, 960, stats);
        glFinish();
    }
    state.counters["draw_calls"] = stats.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(scene.value()->lastShadowTriangles());
    scene.value().reset();
    window.value().reset();
    engine::World::Main().Reset();
}
BENCHMARK(BM_ShadowMapFullBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
