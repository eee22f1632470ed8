/*
 * Gives each render test a fresh window and renderer, while the X display, the main world and the
 * UI draw list outlive the test. SetUp empties that shared state before opening anything, the test
 * body fills the scene, and Frame turns it into pixels to check.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "XvfbServer.h"
#include "engine/render/IconLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"

namespace rendertest {

// A 540 x 960 window with a renderer on the shared Xvfb display, an empty
// scene, no UI.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(XvfbServer::Shared().Start()) << "Xvfb could not start";
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        engine::WindowOptions options;
        options.title = "render test";
        auto w = engine::Window::Open(options);
        ASSERT_TRUE(w.ok()) << w.error().message;
        window = std::move(w).value();
        auto r = engine::Renderer::Create(*window);
        ASSERT_TRUE(r.ok()) << r.error().message;
        renderer = std::move(r).value();
    }
    void TearDown() override {
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        // The renderer was created from the window, so it goes first. gtest runs TearDown even
        // after a failed ASSERT in SetUp, when either pointer may still be null.
        renderer.reset();
        window.reset();
    }

    // Draws and reads back the frame.
    engine::text::Image Frame() {
        window->PollEvents();
        renderer->Draw();
        return window->ReadPixels();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace rendertest
