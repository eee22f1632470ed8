#include "engine/render/MeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"

namespace engine {

MeshLibrary& MeshLibrary::Main() {
    static MeshLibrary* library = new MeshLibrary();
    return *library;
}

MeshLibrary::MeshLibrary() {
    // Plain coins: 0.88 wide, 0.16 thick, as the board's pieces are.
    coin_ = Add("coin", MeshFactory::Coin(0.44f, 0.16f));
    chip_ = Add("chip", MeshFactory::Chip(0.44f, 0.16f));
    box_ = Add("box", MeshFactory::Box());
    plate_ = Add("plate", MeshFactory::Box(glm::vec3(1.f), true));
    sphere_ = Add("sphere", MeshFactory::Sphere());
    cylinder_ = Add("cylinder", MeshFactory::Cylinder());
    quad_ = Add("quad", MeshFactory::Quad());
    bomb_ = Add("bomb", MeshFactory::Bomb(0.35f));
    hammer_ = Add("hammer", MeshFactory::Hammer(1.f));
}

MeshId MeshLibrary::Add(std::string name, MeshData mesh) {
    if (mesh.indices.empty() || !mesh.Valid()) {
        Log::Warning("mesh '" + name + "' has no valid triangles; not added");
        return {};
    }
    meshes_.push_back({name, std::move(mesh)});
    const MeshId id{static_cast<uint32_t>(meshes_.size())};
    byName_[std::move(name)] = id;
    return id;
}

MeshId MeshLibrary::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? MeshId{} : it->second;
}

const MeshData* MeshLibrary::Get(MeshId id) const {
    if (!id.valid() || id.value > meshes_.size())
        return nullptr;
    return &meshes_[id.value - 1].data;
}

const std::string& MeshLibrary::NameOf(MeshId id) const {
    static const std::string none;
    if (!id.valid() || id.value > meshes_.size())
        return none;
    return meshes_[id.value - 1].name;
}

}  // namespace engine
