#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ClassName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "framework/PoolMgr.h"
#include "framework/ViewPage.h"

namespace arcade {

// The page registry on the root of the UI. Its object's direct children, in
// child order, are the layer containers (container i is layer i; later
// layers draw above). Every page is created once, on first use, in the
// container its template's Layout names, and kept for the rest of the run.
// All state is static. Main thread only.
class ViewMgr : public engine::Component {
public:
    // Captures the layer containers.
    void Awake() override;

    // Gets or creates the page and shows it.
    template <typename T>
    static T* ShowViewPage() {
        T* page = GetOrCreate<T>(nullptr);
        if (page)
            page->Show();
        return page;
    }

    // Hides the page if it was ever created; never creates one just to hide it.
    template <typename T>
    static void HideViewPage() {
        _viewPageName = engine::ClassNameOf<T>();
        if (ViewPage* page = Find(_viewPageName))
            page->Hide();
    }

    // Gets or creates the page without changing its visibility; a page that
    // did not exist before this call is left deactivated.
    template <typename T>
    static T* GetViewPage() {
        bool created = false;
        T* page = GetOrCreate<T>(&created);
        if (page && created)
            page->gameObject()->SetActive(false);
        return page;
    }

    // Gets or creates the page and deactivates it at once: no fade and no
    // interstitial offer.
    template <typename T>
    static T* InitViewPage() {
        T* page = GetOrCreate<T>(nullptr);
        if (page)
            page->gameObject()->SetActive(false);
        return page;
    }

    // Hands the back key to the pages on screen, top first (later layers,
    // then later siblings), until one takes it. False when none did: only the
    // board and the pages that let it through are on screen.
    static bool Back();

    // The page already created for `name`, or null.
    static ViewPage* Find(const std::string& name);
    // The layer container `layout`; null when there is no UI root or no such
    // layer.
    static engine::Transform* Container(int layout);
    // The Layout of the page template registered under "Prefabs/View" for
    // the page class `name`; 0 when none is registered.
    static int TemplateLayout(const std::string& name);
    static size_t LayerCount();
    // Lifts the bottom edge of every layer container by `units` (canvas
    // units; negative or non-finite counts as 0), so stretched pages and
    // their bottom-anchored controls clear a strip along the screen's bottom
    // edge, such as a banner ad. Layers captured later take it too.
    static void SetBottomInset(float units);
    static float BottomInset() { return bottomInset_; }
    // Forgets the layers and every page (for tests and a fresh run).
    static void Reset();

private:
    template <typename T>
    static T* GetOrCreate(bool* created) {
        const std::string& name = engine::ClassNameOf<T>();
        _viewPageName = name;
        if (ViewPage* known = Find(name))
            return dynamic_cast<T*>(known);
        // Templates registered after the pool first read them join now.
        if (!PoolMgr::IsRegistered(name))
            PoolMgr::ReadPoolPre();
        const bool existed = PoolMgr::GetIsCreate(name);
        T* page = PoolMgr::GetPoolPre<T>(ParentFor(name), false);
        if (!page)
            return nullptr;
        if (created)
            *created = !existed;
        Adopt(name, page);
        return page;
    }
    static engine::Transform* ParentFor(const std::string& name);
    static void Adopt(const std::string& name, ViewPage* page);

    static inline std::vector<engine::Ref<engine::Transform>> AllView;
    static inline std::map<std::string, engine::Ref<ViewPage>> _allView;
    static inline std::string _viewPageName;
    static inline float bottomInset_ = 0.f;
    static void ApplyInset();
};

}  // namespace arcade
