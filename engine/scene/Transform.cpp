/*
 * Stores a local pose and derives the world matrix and rotation from it on demand. A setter writes
 * local values and calls MarkDirty, which flags the whole subtree; the next world read goes
 * through UpdateWorld, which first brings the ancestors up to date. World setters convert into the
 * parent's space, so the local values remain the single source. Reparenting keeps parent_, the
 * parent's children_ and the world's root list in step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Maps a finite angle into [0, 360): -30 gives 330 and 725 gives 5.
float Normalise360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f)
        d += 360.f;
    // fmod can land exactly on 360 after the addition for tiny negatives.
    if (d >= 360.f)
        d -= 360.f;
    return d;
}

}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element is -sin(x), so asin yields x in [-90, 90] and steeper pitches come back in
    // another form: (100, 0, 0) reads as (80, 180, 180), the same rotation.
    const float r12 = m[2][1];
    float x, y, z;
    if (std::abs(r12) < 0.9999999f) {
        x = std::asin(std::clamp(-r12, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw share an axis.
        x = r12 < 0.f ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Only the combined turn can be recovered, so it all goes into y: (90, 50, 20) reads as
        // (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    const glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Normalise360(deg.x), Normalise360(deg.y), Normalise360(deg.z)};
}

// Walks the subtree even where it is already dirty, because version_ must rise on each change for
// observers to notice.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (Transform* c : children_)
        c->MarkDirty();
}

uint64_t Transform::version() const {
    return version_;
}

void Transform::UpdateWorld() const {
    if (!dirty_)
        return;
    // Scale acts first, then rotation, then translation: with scale 2 and position (1, 0, 0), the
    // point (3, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is chained apart from the matrix, whose axes carry scale and may be skewed.
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    if (parent_) {
        // Needs an invertible parent matrix, so no zero scale above. With the parent at x = 10 and
        // scale 2, world x = 14 becomes local 2.
        localPosition_ = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.f));
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // Cancels the parent's turn: under a parent yaw of 90, a world yaw of 120 is stored as 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_) {
        localPosition_ = glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}

// Only unlinks; the caller must relink and mark dirty, or free the transform. Assets are kept out
// of the root list.
void Transform::Detach() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    } else if (gameObject() && !gameObject()->isAsset()) {
        World::Main().RemoveRoot(this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants prevents a cycle, which would make the walks up and
    // down the tree endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this)))
        return;
    // The world pose must be read before Detach, while the old parent still defines it.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    Detach();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else if (gameObject() && !gameObject()->isAsset()) {
        World::Main().AddRoot(this);
    }
    if (worldPositionStays) {
        if (parent) {
            localPosition_ =
                glm::vec3(glm::inverse(parent->localToWorldMatrix()) * glm::vec4(wp, 1.f));
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const glm::vec3 ps = parent->lossyScale();
            // A zero parent scale gives 0 instead of a division by zero; otherwise world 6 under
            // parent 2 gives local 3.
            localScale_ =
                glm::vec3(ps.x != 0.f ? ws.x / ps.x : 0.f, ps.y != 0.f ? ws.y / ps.y : 0.f,
                          ps.z != 0.f ? ws.z / ps.z : 0.f);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stay, as the new parent changes the world pose.
    MarkDirty();
    if (GameObject* go = gameObject())
        go->RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal: in [A, B, C], moving A to 2 or to 9 gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        // The first child with a matching name is final; a later one of the same name is not tried
        // if the rest of the path fails.
        if (!next)
            return nullptr;
        cur = next;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Counts a transform as its own child; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

}  // namespace engine
