#include "engine/physics/scene/PhysicsScene.h"

#include <chrono>
#include <unordered_map>

#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

struct PhysicsScene::Impl {
    std::unique_ptr<PhysicsWorld> world;
    std::unordered_map<uint64_t, Collider*> colliders;
    std::unordered_map<std::string, MaterialId> materials;
    uint64_t nextId = 1;
    std::vector<double> stepTimes;
    double lastStepMs = 0.0;
    bool stepping = false;
};

namespace {

// Delivers a hook to every component of `target`, tolerating components that
// the hooks destroy or deactivate on the way.
template <typename Fn>
void Deliver(GameObject* target, Fn fn) {
    if (!target || target->IsDestroyed() || !target->activeInHierarchy())
        return;
    std::vector<Ref<Component>> comps;
    comps.reserve(target->components().size());
    for (auto& c : target->components())
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled())
            fn(*c);
    }
}

}  // namespace

PhysicsScene& PhysicsScene::Main() {
    static auto* scene = new PhysicsScene();
    return *scene;
}

PhysicsScene::PhysicsScene() : impl_(std::make_unique<Impl>()) {
    Reset();
}

PhysicsWorld& PhysicsScene::World() {
    return *impl_->world;
}

void PhysicsScene::Reset(const WorldSettings& settings) {
    for (auto& [id, c] : impl_->colliders) {
        c->body_ = {};
        c->shapeId_ = {};
        c->id_ = 0;
    }
    impl_->colliders.clear();
    impl_->materials.clear();
    impl_->stepTimes.clear();
    impl_->world = std::make_unique<PhysicsWorld>(settings);
    PhysicsWorld& w = *impl_->world;
    w.SetTriggerCallback([this](BodyHandle trigger, BodyHandle other) {
        Collider* t = Find(World().GetUserValue(trigger));
        Collider* o = Find(World().GetUserValue(other));
        if (!t || !o)
            return;
        Ref<GameObject> tg(t->gameObject()), og(o->gameObject());
        Deliver(tg.Get(), [&](Component& c) {
            if (og)
                c.OnTriggerEnter(*og.Get());
        });
        Deliver(og.Get(), [&](Component& c) {
            if (tg)
                c.OnTriggerEnter(*tg.Get());
        });
    });
    w.SetCollisionCallback([this](const CollisionEvent& e) {
        Collider* a = Find(World().GetUserValue(e.a));
        Collider* b = Find(World().GetUserValue(e.b));
        if (!a || !b)
            return;
        Ref<GameObject> ag(a->gameObject()), bg(b->gameObject());
        Deliver(ag.Get(), [&](Component& c) {
            if (bg)
                c.OnCollisionEnter(Collision{bg.Get(), e.point, {}, e.relativeSpeed});
        });
        Deliver(bg.Get(), [&](Component& c) {
            if (ag)
                c.OnCollisionEnter(Collision{ag.Get(), e.point, {}, e.relativeSpeed});
        });
    });
}

void PhysicsScene::DefineMaterial(const std::string& name, const Material& material) {
    auto r = impl_->world->RegisterMaterial(name, material);
    if (r)
        impl_->materials[name] = r.value();
}

MaterialId PhysicsScene::MaterialByName(const std::string& name) const {
    if (name.empty())
        return {};
    auto it = impl_->materials.find(name);
    if (it != impl_->materials.end())
        return it->second;
    auto found = impl_->world->FindMaterial(name);
    return found ? *found : MaterialId{};
}

uint64_t PhysicsScene::Register(Collider* collider) {
    const uint64_t id = impl_->nextId++;
    impl_->colliders[id] = collider;
    return id;
}

void PhysicsScene::Unregister(uint64_t id) {
    impl_->colliders.erase(id);
}

Collider* PhysicsScene::Find(uint64_t id) const {
    auto it = impl_->colliders.find(id);
    return it == impl_->colliders.end() ? nullptr : it->second;
}

size_t PhysicsScene::ColliderCount() const {
    return impl_->colliders.size();
}

int PhysicsScene::Step(float frameDt) {
    if (impl_->stepping)
        return 0;
    impl_->stepping = true;
    for (auto& [id, c] : impl_->colliders)
        c->PushPose();
    const auto start = std::chrono::steady_clock::now();
    const int steps = impl_->world->Step(frameDt);
    if (steps > 0) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        impl_->lastStepMs = ms / steps;
        for (int i = 0; i < steps; ++i)
            impl_->stepTimes.push_back(impl_->lastStepMs);
    }
    for (const MovedBody& m : impl_->world->MovedBodies()) {
        Collider* c = Find(m.userValue);
        if (!c || !c->gameObject() || !c->HasBody() || c->body_ != m.body)
            continue;
        Transform* t = c->transform();
        t->SetPositionAndRotation(m.position, m.rotation);
        c->syncedVersion_ = t->version();
    }
    impl_->stepping = false;
    return steps;
}

std::optional<RaycastHit> PhysicsScene::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, uint32_t layerMask) const {
    auto hit = impl_->world->RayCast(origin, direction, maxDistance, layerMask);
    if (!hit)
        return std::nullopt;
    return RaycastHit{Find(hit->userValue), hit->point, hit->normal, hit->distance};
}

double PhysicsScene::LastStepMs() const {
    return impl_->lastStepMs;
}

std::vector<double> PhysicsScene::TakeStepTimes() {
    std::vector<double> out;
    out.swap(impl_->stepTimes);
    return out;
}

void InstallPhysicsPhases(MainLoop& loop) {
    loop.AddStep(FramePhase::Physics, [] { PhysicsScene::Main().Step(Time::DeltaTime()); });
}

}  // namespace engine
