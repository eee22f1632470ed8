/*
 * Keeps templates in one process-wide list and finds them by a linear search on their path, so a
 * path is held at most once and list order is registration order.
 */
#include "engine/scene/Resources.h"

namespace engine {
namespace {

std::vector<std::unique_ptr<Template>>& Registry() {
    static auto* registry = new std::vector<std::unique_ptr<Template>>();
    return *registry;
}

}  // namespace

const Template& Resources::Register(std::string path, Template::Build build) {
    auto& reg = Registry();
    for (auto& t : reg) {
        if (t->path() == path) {
            // A replacement keeps its slot in the order but destroys the old Template, so pointers
            // from an earlier Load must not be used after this.
            t = std::make_unique<Template>(std::move(path), std::move(build));
            return *t;
        }
    }
    reg.push_back(std::make_unique<Template>(std::move(path), std::move(build)));
    return *reg.back();
}

const Template* Resources::Load(std::string_view path) {
    for (auto& t : Registry())
        if (t->path() == path)
            return t.get();
    return nullptr;
}

std::vector<const Template*> Resources::LoadAll(std::string_view folder) {
    std::vector<const Template*> out;
    std::string prefix(folder);
    // The slash stops "Prefabs/Game" from matching "Prefabs/Game2/X"; an empty folder stays empty
    // and matches everything.
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (auto& t : Registry())
        if (t->path().compare(0, prefix.size(), prefix) == 0)
            out.push_back(t.get());
    return out;
}

void Resources::Clear() {
    Registry().clear();
}

}  // namespace engine
