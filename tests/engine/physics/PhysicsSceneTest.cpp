/*
 * Checks which velocity a Rigidbody has when its inactive GameObject is switched on again. SetUp
 * lets a sphere fall, deactivates it and puts it back at its starting height, so each test begins
 * with a body that has a past. One test sets velocities during the inactive time and expects them
 * to hold, the other sets none and expects stillness.
 */
#include "engine/physics/scene/PhysicsScene.h"

#include <gtest/gtest.h>

#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"

namespace {

// The scene bridge with a dynamic body that has lived, moved and been put
// away, as a pooled piece is.
class PhysicsSceneTest : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        dt = 1.f / 60.f;
        CoreFixture::SetUp();
        // World and PhysicsScene are reached through a global Main(), so both are emptied before
        // and after each test; otherwise objects would leak from one into the next.
        engine::World::Main().Reset();
        engine::PhysicsScene::Main().Reset();
        engine::InstallScenePhases(*loop);
        engine::InstallPhysicsPhases(*loop);
        piece = engine::GameObject::Create("piece");
        piece->transform()->SetPosition({0.f, 10.f, 0.f});
        rb = piece->AddComponent<engine::Rigidbody>();
        piece->AddComponent<engine::Collider>(engine::ColliderShape::Sphere(0.5f));
        Frames(30);  // falling, with a velocity of its own
        piece->SetActive(false);
        // Moved while inactive, so the new height has to reach the body when it is activated.
        piece->transform()->SetPosition({0.f, 10.f, 0.f});
    }
    void TearDown() override {
        engine::World::Main().Reset();
        engine::PhysicsScene::Main().Reset();
        CoreFixture::TearDown();
    }

    engine::GameObject* piece = nullptr;
    engine::Rigidbody* rb = nullptr;
};

TEST_F(PhysicsSceneTest, AVelocitySetWhileInactiveHoldsWhenTheBodyComesBack) {
    rb->SetVelocity({0.f, -5.f, 0.f});
    rb->AddVelocity({1.f, 0.f, 0.f});
    rb->SetAngularVelocity({0.f, 2.f, 0.f});
    EXPECT_EQ(rb->velocity(), glm::vec3(1.f, -5.f, 0.f));
    piece->SetActive(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(1.f, -5.f, 0.f));
    EXPECT_NEAR(rb->angularVelocity().y, 2.f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, 1.f, 0.01f);
    // One frame of gravity is added: -5 - 9.81 / 60 is about -5.16.
    EXPECT_NEAR(rb->velocity().y, -5.f - 9.81f * dt, 0.01f);
}

TEST_F(PhysicsSceneTest, ABodyComingBackWithNoVelocitySetStartsStill) {
    piece->SetActive(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
    EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.f));
    EXPECT_NEAR(piece->transform()->position().y, 10.f, 1e-5f);
    // Put away while moving, it comes back still again.
    rb->SetVelocity({0.f, -5.f, 0.f});
    // Unlike in the test above, this velocity was set while active, so deactivating drops it.
    piece->SetActive(false);
    piece->SetActive(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
}

}  // namespace
