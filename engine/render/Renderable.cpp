/*
 * Keeps one process-wide list of the enabled Renderables, each remembering its own slot so that
 * leaving takes constant time.
 */
#include "engine/render/Renderable.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Never freed, so it outlasts static destruction.
std::vector<Renderable*>& List() {
    static auto* list = new std::vector<Renderable*>();
    return *list;
}

}  // namespace

const std::vector<Renderable*>& Renderable::Active() {
    return List();
}

// A vertex is scaled first, then rotated, offset and finally placed by the object.
glm::mat4 Renderable::ModelMatrix() const {
    glm::mat4 m = transform()->localToWorldMatrix();
    m = glm::translate(m, offset);
    m *= glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

void Renderable::OnEnable() {
    if (index_ != static_cast<size_t>(-1))
        return;
    index_ = List().size();
    List().push_back(this);
}

void Renderable::OnDisable() {
    Unlist();
}

void Renderable::OnDestroy() {
    Unlist();
}

void Renderable::Unlist() {
    if (index_ == static_cast<size_t>(-1))
        return;
    // Swap-remove keeps disabling cheap with hundreds of pooled pieces.
    auto& list = List();
    Renderable* last = list.back();
    list[index_] = last;
    last->index_ = index_;
    list.pop_back();
    // Comes last: when this is the list's last entry, the lines above write its old slot back into
    // index_.
    index_ = static_cast<size_t>(-1);
}

}  // namespace engine
