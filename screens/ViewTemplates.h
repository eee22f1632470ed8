#pragma once

namespace engine {
class GameObject;
}

// The interface's templates: every page under "Prefabs/View/<PageName>"
// (with the layer its Layout names), and the scene's UI objects: the UI root
// (a 1080 x 1920 canvas holding the view manager and its layer containers)
// and the services overlay (loading overlay, toasts, no-connection notice).
class ViewTemplates {
public:
    // Layer containers of the UI root, bottom first.
    enum Layer { kLayerMain = 0, kLayerPopup = 1, kLayerTop = 2, kLayerTips = 3, kLayerCount = 4 };

    static constexpr const char* kRootPath = "Prefabs/UI/UIRoot";
    static constexpr const char* kOverlayPath = "Prefabs/UI/VrennOverlay";
    // The overlay canvas draws above the pages.
    static constexpr int kOverlaySortOrder = 50;

    // Registers the page templates and the two scene objects' templates;
    // later calls replace them.
    static void RegisterAll();
    // Creates the UI root and the services overlay in the loaded scene
    // (registering the templates first if needed); returns the UI root.
    static engine::GameObject* CreateSceneUI();
};
