/*
 * Checks component hooks, activation, object destruction, coroutines, timers and scene loading by
 * running real frames of the main world. Most hook tests add a Probe, which writes "tag:hook"
 * entries through gLog into the fixture's log, and then compare the whole vector, so both order
 * and count matter. SetUp has to point gLog at the log before a test adds a probe. Time moves only
 * when a test calls Frames or Seconds, so an expectation placed before such a call checks what
 * happened inside the preceding call itself.
 */
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace {

using engine::GameObject;
using engine::World;

// Points at the running test's log. The base TearDown resets the world while that fixture still
// exists, so notes written by hooks during the reset land in a live vector.
std::vector<std::string>* gLog = nullptr;

class Probe : public engine::Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Counts each call but logs only the first, so the expected logs do not depend on how many
    // frames a test runs.
    void Update() override {
        ++updates;
        if (updates == 1)
            Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;

private:
    void Note(const char* what) { gLog->push_back(tag_ + ":" + what); }
    std::string tag_;
};

// Overrides no hook and writes nothing to the log, for tests that only need some component to
// exist.
class Silent : public engine::Component {};

class LifecycleTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        log.clear();
        gLog = &log;
    }
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossAFullLife) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    // Two updates leave a single "a:Update" entry, placed after "a:Start", which waits for the
    // first frame and does not run inside AddComponent.
    Frames(2);
    EXPECT_EQ(p->updates, 2);
    go->SetActive(false);
    Frames(1);
    EXPECT_EQ(p->updates, 2);
    // Enabling again logs a second OnEnable but no second Awake or Start.
    go->SetActive(true);
    // The pointer stays usable until the next frame has run; after that neither go nor p may be
    // touched.
    World::Main().Destroy(go);
    EXPECT_FALSE(go->IsDestroyed());  // deferred to the end of the frame
    Frames(1);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                       "a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>("child");
    EXPECT_TRUE(log.empty());
    // The child's own flag stays on; only the inactive parent holds back its hooks. Activating the
    // parent then runs them inside SetActive, with no frame in between.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>("a");
    // Awake and OnEnable have already run in AddComponent, so disabling logs OnDisable at once.
    // Start is still owed and comes with the first frame after enabling, just ahead of the first
    // Update.
    p->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(p->updates, 0);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable",
                                             "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, TemplateRunsAwakeOnlyOnceTheHierarchyIsBuilt) {
    // The builder makes a two-level tree, and its own expectation needs an empty log whenever it
    // runs.
    const auto& t = engine::Resources::Register("Prefabs/Game/Thing", [](GameObject& root) {
        root.AddComponent<Probe>("root");
        GameObject* kid = GameObject::Create("kid", root.transform());
        kid->AddComponent<Probe>("kid");
        // During construction no hook has run yet.
        EXPECT_TRUE(gLog->empty());
    });
    GameObject* go = t.Instantiate();
    // Hooks go object by object from the root down: the root gets both Awake and OnEnable before
    // the kid gets its Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"root:Awake", "root:OnEnable", "kid:Awake",
                                             "kid:OnEnable"}));
    EXPECT_EQ(go->transform()->childCount(), 1);
    // The prototype is inert: inspecting it runs nothing and is never updated.
    log.clear();
    GameObject* proto = t.Prototype();
    EXPECT_TRUE(proto->isAsset());
    EXPECT_NE(proto->GetComponent<Probe>(), nullptr);
    Frames(1);
    EXPECT_EQ(proto->GetComponent<Probe>()->updates, 0);
    // The same frame updates the live copy once, which shows that the zero on the prototype is not
    // just a frame that did nothing.
    EXPECT_EQ(go->GetComponent<Probe>()->updates, 1);
}

TEST_F(LifecycleTest, RefsNoticeDestructionOfObjectsAndComponents) {
    GameObject* go = GameObject::Create("a");
    GameObject* kid = GameObject::Create("kid", go->transform());
    engine::Ref<GameObject> ref(go);
    // This component sits on the kid, while only the parent is destroyed below, so the reference
    // clears only if destruction reaches children and their components.
    engine::Ref<Silent> comp(kid->AddComponent<Silent>());
    EXPECT_TRUE(ref);
    World::Main().Destroy(go);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, ADestroyDuringUpdateDoesNotDisturbTheWalk) {
    struct Killer : engine::Component {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim)
                World::Main().DestroyImmediate(victim);
            // Clearing the pointer keeps the next frame from destroying the same object a second
            // time.
            victim = nullptr;
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* killer = a->AddComponent<Killer>();
    Probe* pb = b->AddComponent<Probe>("b");
    GameObject* c = GameObject::Create("c");
    Probe* pc = c->AddComponent<Probe>("c");
    Frames(1);
    killer->victim = b;
    Frames(2);
    // One frame before the kill and two from it on make 3. If removing b in mid-walk made the loop
    // skip c, the count would be 2.
    EXPECT_EQ(pc->updates, 3);
    (void)pb;
}

TEST_F(LifecycleTest, RoutinesStopWhenTheObjectGoesInactive) {
    struct Ticker : engine::Component {
        int ticks = 0;
        engine::Routine Run() {
            for (;;) {
                ++ticks;
                co_await engine::NextFrame();
            }
        }
    };
    GameObject* go = GameObject::Create("a");
    auto* t = go->AddComponent<Ticker>();
    // The first step runs inside StartCoroutine: one tick here plus one for each of two frames
    // gives 3.
    t->StartCoroutine(t->Run());
    Frames(2);
    EXPECT_EQ(t->ticks, 3);
    go->SetActive(false);
    // Deactivation ends the routine instead of pausing it, so activating again does not resume it
    // and the count stays at 3.
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(t->ticks, 3);
    // An inactive object cannot start routines.
    go->SetActive(false);
    // Calling Run only creates the routine. Its body does not start by itself, so the refused
    // start adds no tick.
    t->StartCoroutine(t->Run());
    EXPECT_EQ(t->ticks, 3);
}

TEST_F(LifecycleTest, InvokeIsCancelledByNameAndByDestruction) {
    int walls = 0, boxes = 0;
    GameObject* go = GameObject::Create("a");
    auto* c = go->AddComponent<Silent>();
    c->Invoke("TimerWall", 0.3f, [&] { ++walls; });
    c->Invoke("TimerBox", 0.3f, [&] { ++boxes; });
    c->CancelInvoke("TimerWall");
    // Reusing the name after the cancel must schedule a fresh call. At 0.35 s the box timer has
    // fired, while the cancelled 0.3 s wall timer has not and the new one is not yet due.
    c->Invoke("TimerWall", 0.8f, [&] { ++walls; });
    Seconds(0.35);
    EXPECT_EQ(walls, 0);
    EXPECT_EQ(boxes, 1);
    World::Main().Destroy(go);
    // This runs to 1.35 s, well past the 0.8 s deadline, so a timer that outlived its component
    // would show up in walls.
    Seconds(1.0);
    EXPECT_EQ(walls, 0);
}

TEST_F(LifecycleTest, ScenesDestroyEverythingButSurvivors) {
    engine::SceneManager::Register(0, "Init", [] { GameObject::Create("boot"); });
    engine::SceneManager::Register(1, "Game", [] { GameObject::Create("board"); });
    engine::SceneManager::LoadSceneNow(0);
    GameObject* keeper = GameObject::Create("Music");
    keeper->DontDestroyOnLoad();
    // References rather than raw pointers, because the load destroys boot and the test still has
    // to ask about it afterwards.
    engine::Ref<GameObject> keep(keeper);
    engine::Ref<GameObject> boot(World::Main().Find("boot"));
    auto op = engine::SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(op.isDone());
    Frames(2);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(boot);
    EXPECT_NE(World::Main().Find("board"), nullptr);
    // No scene is registered under index 7, and the load reports that through its result.
    EXPECT_FALSE(engine::SceneManager::LoadScene(7));
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Silent>();
    a->SetActive(false);
    EXPECT_EQ(World::Main().FindObjectOfType<Silent>(), nullptr);
    EXPECT_NE(World::Main().FindObjectOfType<Silent>(true), nullptr);
}

}  // namespace
