#include "framework/ViewMgr.h"

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRect.h"

namespace arcade {

void ViewMgr::Awake() {
    AllView.clear();
    for (engine::Transform* child : transform()->children())
        AllView.emplace_back(child);
    ApplyInset();
}

void ViewMgr::SetBottomInset(float units) {
    bottomInset_ = std::isfinite(units) && units > 0.f ? units : 0.f;
    ApplyInset();
}

void ViewMgr::ApplyInset() {
    for (const auto& layer : AllView) {
        engine::Transform* t = layer.Get();
        auto* rect = t ? t->gameObject()->GetComponent<engine::ui::UIRect>() : nullptr;
        if (!rect)
            continue;
        // Stretched with a centred pivot: the rect loses the inset at the
        // bottom and its centre moves up by half of it.
        rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rect->SetSizeDelta({0.f, -bottomInset_});
        rect->SetAnchoredPosition({0.f, bottomInset_ * 0.5f});
    }
}

ViewPage* ViewMgr::Find(const std::string& name) {
    auto it = _allView.find(name);
    if (it == _allView.end())
        return nullptr;
    if (ViewPage* page = it->second.Get())
        return page;
    // The page's object was destroyed (a scene change): create it afresh.
    _allView.erase(it);
    return nullptr;
}

bool ViewMgr::Back() {
    for (auto layer = AllView.rbegin(); layer != AllView.rend(); ++layer) {
        engine::Transform* container = layer->Get();
        if (!container)
            continue;
        // Copied: a page that closes may reorder its siblings.
        const std::vector<engine::Transform*> pages = container->children();
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
            auto* page = (*it)->gameObject()->GetComponent<ViewPage>();
            if (page && page->IsOnScreen() && page->OnBack())
                return true;
        }
    }
    return false;
}

engine::Transform* ViewMgr::Container(int layout) {
    if (layout < 0 || static_cast<size_t>(layout) >= AllView.size())
        return nullptr;
    return AllView[static_cast<size_t>(layout)].Get();
}

size_t ViewMgr::LayerCount() {
    return AllView.size();
}

int ViewMgr::TemplateLayout(const std::string& name) {
    for (const engine::Template* t : engine::Resources::LoadAll("Prefabs/View")) {
        const auto* page = t->Prototype()->GetComponent<ViewPage>();
        if (page && engine::ClassName(typeid(*page)) == name)
            return page->Layout;
    }
    return 0;
}

engine::Transform* ViewMgr::ParentFor(const std::string& name) {
    const int layout = TemplateLayout(name);
    engine::Transform* container = Container(layout);
    if (!container) {
        // Without a UI root the page still works, outside any canvas; say so
        // once per page rather than fail.
        static std::set<std::string> warned;
        if (warned.insert(name).second)
            engine::Log::Warning("ViewMgr: no layer " + std::to_string(layout) + " for " + name +
                                 "; the page is created outside the UI");
    }
    return container;
}

void ViewMgr::Adopt(const std::string& name, ViewPage* page) {
    _allView[name] = engine::Ref<ViewPage>(page);
}

void ViewMgr::Reset() {
    bottomInset_ = 0.f;
    AllView.clear();
    _allView.clear();
    _viewPageName.clear();
}

}  // namespace arcade
