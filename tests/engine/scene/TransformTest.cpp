#include <cmath>

#include <glm/gtc/epsilon.hpp>

#include "SceneFixture.h"
#include "engine/core/ClassName.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::GameObject;
using engine::Transform;

class TransformTest : public SceneFixture {};

// Compares each axis by absolute difference and knows nothing of angles: 359.999 against 0 fails
// although both mean nearly the same rotation.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles come back in the range from 0 up to 360: -90 becomes 270, 400 becomes 40 and -30 becomes
// 330. The pitch of 89 is close to 90, where yaw and roll can no longer be told apart, and the
// tolerance is looser than the default.
TEST_F(TransformTest, EulerAnglesRoundTripAndNormalise) {
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-30, 400, -10}, {330, 40, 350}},
        {{89, 45, 0}, {89, 45, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectVec(Transform::QuatToEuler(Transform::EulerToQuat(c.in)), c.out, 2e-3f);
    }
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    // Yaw 90 after pitch 90: the local z axis (forward) ends up pointing down
    // the world's -y... rotated by yaw, so check against composed axis rotations.
    glm::quat q = Transform::EulerToQuat({90, 90, 0});
    // Pitch turns (0,0,1) into (0,-1,0), and yaw leaves the y axis alone. With yaw applied first
    // the result would be (1,0,0). The right vector is untouched by pitch and yaw takes it to
    // (0,0,-1).
    glm::vec3 forward = q * glm::vec3(0, 0, 1);
    ExpectVec(forward, {0, -1, 0});
    glm::vec3 right = q * glm::vec3(1, 0, 0);
    ExpectVec(right, {0, 0, -1});
}

TEST_F(TransformTest, ParentingKeepsWorldPoseOrLocalValues) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("child");
    child->transform()->SetPosition({10, 0, 2});
    // With true the world pose is kept, so under a parent of scale 2 the local scale has to become
    // 0.5 for the world scale to stay 1.
    child->transform()->SetParent(parent->transform(), true);
    ExpectVec(child->transform()->position(), {10, 0, 2});
    ExpectVec(child->transform()->lossyScale(), {1, 1, 1});
    GameObject* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({1, 0, 0});
    other->transform()->SetParent(parent->transform(), false);
    ExpectVec(other->transform()->localPosition(), {1, 0, 0});
    // With false the local values are kept: (1,0,0) is scaled to (2,0,0), turned by yaw 90 to
    // (0,0,-2), then moved by (10,0,0).
    ExpectVec(other->transform()->position(), {10, 0, -2});
    // Moving the parent moves the children and bumps their version.
    const uint64_t v = child->transform()->version();
    parent->transform()->SetPosition({0, 0, 0});
    EXPECT_GT(child->transform()->version(), v);
    ExpectVec(child->transform()->position(), {0, 0, 2});
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* c = GameObject::Create("c", b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
    // The order becomes b, a, and moving a to index 0 below restores a, b.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    a->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
    EXPECT_EQ(root->transform()->Find("b/c"), c->transform());
    EXPECT_EQ(root->transform()->Find("b/x"), nullptr);
    // A transform cannot become its own ancestor.
    root->transform()->SetParent(c->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUpdatesActivity) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* g = GameObject::Create("g");
    EXPECT_TRUE(g->activeInHierarchy());
    // Only the inherited state changes here; g's own flag stays on, so detaching it makes it
    // active again.
    g->transform()->SetParent(off->transform());
    EXPECT_FALSE(g->activeInHierarchy());
    g->transform()->SetParent(nullptr);
    EXPECT_TRUE(g->activeInHierarchy());
}

namespace arcade {
struct TipsPanel {};
}  // namespace arcade
struct TrayPiece {};

TEST_F(TransformTest, ClassNamesAreDotted) {
    EXPECT_EQ(engine::ClassNameOf<TrayPiece>(), "(anonymous namespace).Vo_Coin");
    EXPECT_EQ(engine::SimpleClassNameOf<arcade::TipsPanel>(), "TipsPanel");
}

}  // namespace
