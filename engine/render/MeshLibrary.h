#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/MeshId.h"

namespace engine {

// Every mesh the renderer can draw, by id and by name. The built-in meshes
// ("coin", "chip", "box", "plate", "sphere", "cylinder", "quad", "bomb",
// "hammer") are made on first use. Meshes are never removed. Main thread only.
class MeshLibrary {
public:
    static MeshLibrary& Main();

    MeshLibrary();

    // Adds a mesh under `name` (an existing name is replaced with a new id).
    // Fails with an invalid id for a mesh with no triangles or bad indices.
    MeshId Add(std::string name, MeshData mesh);
    // The mesh named so, or an invalid id.
    MeshId Find(std::string_view name) const;
    // Precondition: a valid id issued by this library; otherwise null.
    const MeshData* Get(MeshId id) const;
    const std::string& NameOf(MeshId id) const;
    size_t Count() const { return meshes_.size(); }

    // Built-ins.
    MeshId Coin() const { return coin_; }
    MeshId Chip() const { return chip_; }
    MeshId Box() const { return box_; }
    MeshId Plate() const { return plate_; }
    MeshId Sphere() const { return sphere_; }
    MeshId Cylinder() const { return cylinder_; }
    MeshId Quad() const { return quad_; }
    MeshId Bomb() const { return bomb_; }
    MeshId Hammer() const { return hammer_; }

private:
    struct Entry {
        std::string name;
        MeshData data;
    };
    std::vector<Entry> meshes_;
    std::unordered_map<std::string, MeshId> byName_;
    MeshId coin_, chip_, box_, plate_, sphere_, cylinder_, quad_, bomb_, hammer_;
};

}  // namespace engine
