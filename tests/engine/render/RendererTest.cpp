#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace rendertest {
namespace {

using engine::GameObject;
using engine::MeshLibrary;
using engine::Renderable;
using engine::text::Image;

struct Rgb {
    int r, g, b;
};

Rgb At(const Image& img, int x, int y) {
    const auto c = img.At(x, y);
    return {c.r, c.g, c.b};
}

// The mean colour of a square around (x, y).
Rgb Mean(const Image& img, int x, int y, int half = 3) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int j = y - half; j <= y + half; ++j)
        for (int i = x - half; i <= x + half; ++i) {
            const auto c = img.At(i, j);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

int Luma(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

class RendererTest : public RenderFixture {
protected:
    // The board's camera: above the front edge looking back down the tray.
    void BoardCamera() {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({-14.f, 9.5f, 2.5f});
        cam->transform()->SetEulerAngles({44.f, 180.f, 0.f});
        cam->AddComponent<engine::Camera>()->fieldOfView = 52.f;
        camera = cam->GetComponent<engine::Camera>();
    }
    Renderable* Put(engine::MeshId mesh, glm::vec3 pos, glm::vec3 scale, glm::vec4 color,
                    float metallic = 0.f) {
        GameObject* go = GameObject::Create("Thing");
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<Renderable>();
        r->mesh = mesh;
        r->scale = scale;
        r->material.baseColor = r->material.rimColor = r->material.faceColor = color;
        r->material.metallic = metallic;
        return r;
    }
    glm::ivec2 ScreenOf(glm::vec3 world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world, {540.f, 960.f});
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    engine::Camera* camera = nullptr;
};

TEST_F(RendererTest, ALitCoinOnATrayCastsAShadowAwayFromTheLight) {
    BoardCamera();
    const glm::vec4 grey(0.6f, 0.6f, 0.6f, 1.f);
    Put(MeshLibrary::Main().Box(), {-14.f, -0.5f, -7.f}, {8.f, 1.f, 14.f}, grey);
    // A slab in the air: its shadow falls towards the back (-z), away from
    // the light above the front.
    Put(MeshLibrary::Main().Box(), {-16.f, 2.5f, -6.f}, {1.2f, 0.2f, 1.2f}, grey);
    Renderable* coin = Put(MeshLibrary::Main().Coin(), {-12.f, 0.08f, -5.f}, glm::vec3(1.f),
                           {1.f, 0.78f, 0.25f, 1.f}, 1.f);
    coin->material.rimColor = {0.75f, 0.5f, 0.12f, 1.f};

    const Image frame = Frame();
    if (const char* dump = std::getenv("RENDER_TEST_DUMP")) {
        EXPECT_TRUE(engine::PngFile::Write(std::string(dump) + "/lit.png", frame));
    }
    ASSERT_EQ(frame.Width(), 540);
    ASSERT_EQ(frame.Height(), 960);

    // Clear colour where nothing is drawn: the night background.
    const Rgb corner = At(frame, 2, 2);
    EXPECT_LT(Luma(corner), 40);
    EXPECT_GE(corner.b, corner.r);

    // The coin reads as gold: red over green over blue, and bright.
    const glm::ivec2 c = ScreenOf({-12.f, 0.16f, -5.f});
    const Rgb gold = Mean(frame, c.x, c.y, 2);
    EXPECT_GT(gold.r, gold.g) << gold.r << "," << gold.g << "," << gold.b;
    EXPECT_GT(gold.g, gold.b + 30);
    EXPECT_GT(gold.r, 120);

    // Lit tray in front of the slab versus its shadow behind it.
    const glm::ivec2 front = ScreenOf({-15.2f, 0.f, -4.f});
    const Rgb lit = Mean(frame, front.x, front.y);
    const glm::ivec2 behind = ScreenOf({-15.2f, 0.f, -8.2f});
    const Rgb shade = Mean(frame, behind.x, behind.y);
    EXPECT_GT(Luma(lit), Luma(shade) + 25) << Luma(lit) << " vs " << Luma(shade);
}

TEST_F(RendererTest, FiveHundredPiecesAreAFewInstancedDrawCalls) {
    BoardCamera();
    Put(MeshLibrary::Main().Box(), {-14.f, -0.5f, -7.f}, {8.f, 1.f, 14.f}, glm::vec4(0.5f));
    for (int i = 0; i < 500; ++i) {
        const float x = -17.f + static_cast<float>(i % 20) * 0.3f;
        // From the back of the tray to the front edge: far and near pieces.
        const float z = -14.f + static_cast<float>(i / 20) * 0.6f;
        const bool chip = i % 10 == 0;
        Put(chip ? MeshLibrary::Main().Chip() : MeshLibrary::Main().Coin(),
            {x, 0.1f + 0.01f * (i % 3), z}, glm::vec3(1.f), {1.f, 0.8f, 0.3f, 1.f}, 1.f);
    }
    Frame();
    const engine::RenderStats& s = renderer->lastStats();
    EXPECT_EQ(s.instances, 501);
    // Box, coin, chip, the pieces at up to three levels of detail: one lit
    // call each; the levels of a piece share one shadow call.
    EXPECT_GT(s.sceneDrawCalls, 3);
    EXPECT_LE(s.sceneDrawCalls, 7);
    EXPECT_EQ(s.shadowDrawCalls, 3);
    EXPECT_LE(s.drawCalls, 40);
    // The shadow map is drawn with the pieces' small proxies: the box's 12
    // triangles and one proxy per piece.
    const MeshLibrary& lib = MeshLibrary::Main();
    const int64_t proxy =
        static_cast<int64_t>(lib.Get(lib.ShadowProxy(lib.Coin()))->TriangleCount());
    EXPECT_EQ(renderer->scene().lastShadowTriangles(), 12 + 500 * proxy);
    EXPECT_LT(renderer->scene().lastShadowTriangles() * 4, s.triangles);
}

TEST_F(RendererTest, AShadowProxyCastsButNeverShadesItsOwnMesh) {
    BoardCamera();
    const glm::vec4 grey(0.6f, 0.6f, 0.6f, 1.f);
    Put(MeshLibrary::Main().Box(), {-14.f, -0.5f, -7.f}, {8.f, 1.f, 14.f}, grey);
    // A slab whose proxy stands far proud of it above and below: drawn with
    // its faces towards the light, the proxy would put the slab's top in
    // shadow.
    const engine::MeshId slab =
        MeshLibrary::Main().Add("proud-proxy-slab", engine::MeshFactory::Box({1.2f, 0.2f, 1.2f}),
                                engine::MeshFactory::Prism(0.9f, -0.5f, 0.5f, 8));
    ASSERT_TRUE(slab.valid());
    Renderable* r = Put(slab, {-14.f, 2.f, -6.f}, glm::vec3(1.f), grey);
    const glm::ivec2 top = ScreenOf({-14.f, 2.1f, -6.f});
    const glm::ivec2 behind = ScreenOf({-12.9f, 0.f, -7.4f});
    const Image casting = Frame();
    r->castsShadow = false;
    const Image plain = Frame();
    EXPECT_NEAR(Luma(Mean(casting, top.x, top.y, 2)), Luma(Mean(plain, top.x, top.y, 2)), 3);
    // Its shadow falls on the tray behind it.
    EXPECT_LT(Luma(Mean(casting, behind.x, behind.y)), Luma(Mean(plain, behind.x, behind.y)) - 20);
}

TEST_F(RendererTest, UIShapesAndTextLandWhereTheLayoutPutsThem) {
    GameObject* go = GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    // A red rounded panel at the top left, a green ring at the centre, white
    // digits with a dark outline at the bottom.
    engine::ui::UIRect* panel = engine::ui::UIRect::Create("Panel", canvas->rect());
    panel->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    panel->SetPivot({0.f, 1.f});
    panel->SetAnchoredPosition({40.f, -40.f});
    panel->SetSizeDelta({400.f, 200.f});
    auto* img = panel->gameObject()->AddComponent<engine::ui::Image>();
    img->SetSprite(engine::ui::Sprite::RoundedRect({400.f, 200.f}, 60.f));
    img->SetColor({1.f, 0.f, 0.f, 1.f});

    engine::ui::UIRect* ringRect = engine::ui::UIRect::Create("Ring", canvas->rect());
    ringRect->SetSizeDelta({400.f, 400.f});
    auto* ring = ringRect->gameObject()->AddComponent<engine::ui::Image>();
    ring->SetSprite(engine::ui::Sprite::Ring(400.f, 60.f));
    ring->SetColor({0.f, 1.f, 0.f, 1.f});

    engine::ui::UIRect* label = engine::ui::UIRect::Create("Label", canvas->rect());
    label->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    label->SetPivot({0.5f, 0.f});
    label->SetAnchoredPosition({0.f, 100.f});
    label->SetSizeDelta({800.f, 300.f});
    auto* text = label->gameObject()->AddComponent<engine::ui::Text>();
    text->SetText("888");
    text->SetFontSize(240.f);
    text->SetColor({1.f, 1.f, 1.f, 1.f});
    text->SetOutline({0.f, 0.f, 0.5f, 1.f}, 8.f);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);

    const Image frame = Frame();
    // 540 x 960 is half the 1080 x 1920 reference: canvas units halve.
    const Rgb inPanel = At(frame, 20 + 100, 20 + 50);
    EXPECT_GT(inPanel.r, 200);
    EXPECT_LT(inPanel.g, 40);
    // The rounded corner is cut away: the very corner pixel is background.
    const Rgb cornerCut = At(frame, 21, 21);
    EXPECT_LT(cornerCut.r, 60);

    // The ring: green on the band, background in the hole.
    const Rgb band = At(frame, 270 + 100 - 8, 480);
    EXPECT_GT(band.g, 200);
    EXPECT_LT(band.r, 40);
    const Rgb hole = At(frame, 270, 480);
    EXPECT_LT(hole.g, 40);

    // The digits: white pixels inside the label box near the bottom, and
    // outline colour around them; nothing white far above the label.
    int white = 0, outline = 0;
    for (int y = 960 - 50 - 150; y < 960 - 50; ++y)
        for (int x = 70; x < 470; ++x) {
            const Rgb p = At(frame, x, y);
            white += p.r > 220 && p.g > 220 && p.b > 220;
            outline += p.b > 90 && p.r < 40 && p.g < 40;
        }
    EXPECT_GT(white, 2000);
    EXPECT_GT(outline, 300);
    EXPECT_EQ(renderer->lastStats().uiDrawCalls, 1);
}

TEST_F(RendererTest, AMaskCutsWhatReachesPastItsRect) {
    GameObject* go = GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    // A 400 x 400 mask in the middle over a 1000-wide white bar with text.
    engine::ui::UIRect* mask = engine::ui::UIRect::Create("Mask", canvas->rect());
    mask->SetSizeDelta({400.f, 400.f});
    mask->gameObject()->AddComponent<engine::ui::RectMask>();
    engine::ui::UIRect* bar = engine::ui::UIRect::Create("Bar", mask);
    bar->SetSizeDelta({1000.f, 200.f});
    bar->gameObject()->AddComponent<engine::ui::Image>()->SetColor({1.f, 1.f, 1.f, 1.f});
    engine::ui::UIRect* label = engine::ui::UIRect::Create("Label", mask);
    label->SetAnchoredPosition({0.f, -150.f});
    label->SetSizeDelta({1000.f, 100.f});
    auto* text = label->gameObject()->AddComponent<engine::ui::Text>();
    text->SetText("MMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    text->SetFontSize(80.f);
    text->SetWrap(false);
    text->SetColor({1.f, 1.f, 1.f, 1.f});

    const Image frame = Frame();
    // Half size: the mask spans x 170..370, y 380..580.
    EXPECT_GT(At(frame, 270, 480).r, 220) << "inside the mask";
    EXPECT_GT(At(frame, 175, 480).r, 220);
    EXPECT_LT(At(frame, 160, 480).r, 40) << "the bar is cut at the mask's edge";
    EXPECT_LT(At(frame, 400, 480).r, 40);
    int outside = 0, inside = 0;
    for (int y = 540; y < 580; ++y)
        for (int x = 0; x < 540; ++x) {
            const bool lit = At(frame, x, y).r > 150;
            (x >= 170 && x < 370 ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 100) << "the text shows within";
    EXPECT_EQ(outside, 0) << "and nowhere beyond";
}

TEST_F(RendererTest, AScreenshotIsTheFrameAsAPng) {
    BoardCamera();
    Put(MeshLibrary::Main().Sphere(), {-14.f, 1.f, -6.f}, glm::vec3(3.f), {0.2f, 0.4f, 1.f, 1.f});
    const std::string path = ::testing::TempDir() + "/render-shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path).ok());
    auto read = engine::PngFile::Read(path);
    ASSERT_TRUE(read.ok()) << read.error().message;
    const Image& img = read.value();
    EXPECT_EQ(img.Width(), 540);
    EXPECT_EQ(img.Height(), 960);
    const glm::ivec2 c = ScreenOf({-14.f, 1.f, -6.f});
    const Rgb ball = Mean(img, c.x, c.y);
    EXPECT_GT(ball.b, ball.r + 40);

    // A folder that does not exist: a clear failure, no file.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png").ok());
}

}  // namespace
}  // namespace rendertest
