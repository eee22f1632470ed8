/*
 * Fills a batcher through Add or AddActiveRenderables, calls Build, and reads the outcome from
 * batches() and instances(). Build groups the pieces by mesh, so that a batch is just a first
 * index and a count into the one instance array. With a view, Build also picks a level of detail
 * from each piece's size on screen and puts the near pieces of a batch first. The mesh library and
 * the world are shared between tests, so the test that creates game objects resets the world at
 * both ends.
 */
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

using engine::InstanceBatcher;
using engine::MeshLibrary;
using engine::RenderMaterial;

TEST(InstanceBatcherTest, AFullBoardOfFiveHundredPiecesIsOneBatchPerMesh) {
    MeshLibrary& lib = MeshLibrary::Main();
    InstanceBatcher b;
    RenderMaterial m;
    // Interleaved as pieces come out of the pools.
    for (int i = 0; i < 500; ++i) {
        // The red channel carries the insertion index, so the order of adding can still be read
        // once Build has regrouped the pieces: chips hold 0, 5, 10 and coins 1, 2, 3, 4, 6.
        m.baseColor.r = static_cast<float>(i);
        b.Add(i % 5 == 0 ? lib.Chip() : lib.Coin(), glm::mat4(1.f), m, true);
    }
    b.Add(lib.Box(), glm::mat4(1.f), m, true);
    // The sphere is added with false, so it makes a fourth batch but not a fourth shadow batch.
    b.Add(lib.Sphere(), glm::mat4(1.f), m, false);
    b.Build();
    ASSERT_EQ(b.batches().size(), 4u);
    EXPECT_EQ(b.ShadowBatchCount(), 3u);
    EXPECT_EQ(b.instances().size(), 502u);
    uint32_t next = 0;
    for (const auto& batch : b.batches()) {
        EXPECT_EQ(batch.first, next);  // batches tile the instance array
        next += batch.count;
        for (uint32_t i = batch.first; i + 1 < batch.first + batch.count; ++i)
            // Order within a mesh is kept (stable).
            EXPECT_LT(b.instances()[i].base.r, b.instances()[i + 1].base.r);
    }
    EXPECT_EQ(next, 502u);
}

TEST(InstanceBatcherTest, BatchesSplitAtTheInstanceLimitAndSkipInvalidMeshes) {
    InstanceBatcher b;
    // Two full batches and a remainder of three; the invalid id added after them must not open a
    // fourth.
    for (uint32_t i = 0; i < InstanceBatcher::kMaxInstances * 2 + 3; ++i)
        b.Add(MeshLibrary::Main().Coin(), glm::mat4(1.f), {}, true);
    b.Add(engine::MeshId{}, glm::mat4(1.f), {}, true);
    b.Build();
    ASSERT_EQ(b.batches().size(), 3u);
    EXPECT_EQ(b.batches()[0].count, InstanceBatcher::kMaxInstances);
    EXPECT_EQ(b.batches()[2].count, 3u);
    b.Clear();
    b.Build();
    EXPECT_TRUE(b.batches().empty());
}

TEST(InstanceBatcherTest, OnlyActiveRenderablesAreDrawnAndTheirHooksRunFirst) {
    engine::World::Main().Reset();
    auto make = [](const char* name, glm::vec3 pos) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<engine::Renderable>();
        r->mesh = MeshLibrary::Main().Coin();
        return r;
    };
    engine::Renderable* a = make("A", {1.f, 2.f, 3.f});
    engine::Renderable* pooled = make("Pooled", {0.f, 0.f, 0.f});
    a->offset = {0.f, 1.f, 0.f};
    a->scale = glm::vec3(2.f);
    int hooks = 0;
    // The value set here shows up as params.w below, which proves that the hook ran before the
    // material went into the instance.
    a->refresh = [&hooks](engine::Renderable& self) {
        ++hooks;
        self.material.iconLayer = 7;
    };
    pooled->gameObject()->SetActive(false);

    InstanceBatcher b;
    b.AddActiveRenderables();
    b.Build();
    ASSERT_EQ(b.instances().size(), 1u);
    EXPECT_EQ(hooks, 1);
    const auto& inst = b.instances()[0];
    EXPECT_FLOAT_EQ(inst.params.w, 7.f);
    EXPECT_FLOAT_EQ(inst.model[3][1], 3.f);  // world y 2 plus the offset
    EXPECT_FLOAT_EQ(inst.model[0][0], 2.f);

    // Waking the pooled piece and destroying A leaves one active renderable again, this time the
    // other one.
    pooled->gameObject()->SetActive(true);
    engine::World::Main().DestroyImmediate(a->gameObject());
    b.Clear();
    b.AddActiveRenderables();
    b.Build();
    EXPECT_EQ(b.instances().size(), 1u);
    EXPECT_EQ(engine::Renderable::Active().size(), 1u);
    engine::World::Main().Reset();
    EXPECT_TRUE(engine::Renderable::Active().empty());
}

glm::mat4 At(glm::vec3 pos, float scale = 1.f) {
    // The scale applies first and the translation last, so a scaled piece still sits exactly at
    // pos.
    return glm::scale(glm::translate(glm::mat4(1.f), pos), glm::vec3(scale));
}

TEST(InstanceBatcherTest, EachPieceTakesTheLevelOfDetailOfItsSizeOnScreen) {
    MeshLibrary& lib = MeshLibrary::Main();
    const float radius = lib.Radius(lib.Coin());
    // 1000 pixels per unit at distance one: a coin at distance d covers
    // 1000 * radius / d pixels.
    const engine::BatchView view{glm::vec3(0.f), 1000.f};
    struct Case {
        float distance, scale, pixels;
    };
    // Distances come from solving the formula for d. Eight pixels at scale 1 become 8 * 4 = 32 at
    // scale 4. In the last row the eye is inside the bounds, where the piece has to count as huge.
    const Case cases[] = {
        {radius * 1000.f / 100.f, 1.f, 100.f},  // big on screen
        {radius * 1000.f / 30.f, 1.f, 30.f},
        {radius * 1000.f / 8.f, 1.f, 8.f},   // a speck far away
        {radius * 1000.f / 8.f, 4.f, 32.f},  // as far, but four times the size
        {radius * 0.5f, 1.f, 1e9f},          // the eye inside its bounds
    };
    for (const Case& c : cases) {
        InstanceBatcher b;
        b.Add(lib.Coin(), At({0.f, 0.f, -c.distance}, c.scale), {}, true);
        b.Build(view);
        ASSERT_EQ(b.batches().size(), 1u);
        EXPECT_EQ(b.batches()[0].mesh, lib.LodFor(lib.Coin(), c.pixels)) << c.pixels;
    }
    // Without a view size every piece is drawn at full detail.
    InstanceBatcher b;
    b.Add(lib.Coin(), At({0.f, 0.f, -1000.f}), {}, true);
    b.Build({glm::vec3(0.f), 0.f});
    EXPECT_EQ(b.batches()[0].mesh, lib.Coin());
}

TEST(InstanceBatcherTest, PiecesOfABatchRunNearestTheEyeFirst) {
    InstanceBatcher b;
    RenderMaterial m;
    // Seen from z = 1 the distances are 10, 3, 31, 6 and 3.5, so the reds, which hold -z, must
    // come out as 2, 2.5, 5, 9, 30.
    const float z[] = {-9.f, -2.f, -30.f, -5.f, -2.5f};
    for (float d : z) {
        m.baseColor.r = -d;
        b.Add(MeshLibrary::Main().Box(), At({0.f, 0.f, d}), m, true);
    }
    b.Build({glm::vec3(0.f, 0.f, 1.f), 0.f});
    ASSERT_EQ(b.batches().size(), 1u);
    std::vector<float> order;
    for (const auto& inst : b.instances())
        order.push_back(inst.base.r);
    EXPECT_EQ(order, (std::vector<float>{2.f, 2.5f, 5.f, 9.f, 30.f}));
}

}  // namespace
