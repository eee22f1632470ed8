#include "game/board/BoardVisuals.h"

#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/IconLibrary.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderable.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteRasterizer.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardShape.h"
#include "game/board/SlotMachineTarget.h"
#include "game/state/QuestCollection.h"

using engine::GameObject;
using engine::MeshLibrary;
using engine::Renderable;
using engine::RenderMaterial;
using L = BoardLayout;

namespace {

// Channels are given as 0 to 255 and divided down to 0 to 1, so 51 becomes 0.2; alpha is fixed at
// 1. Values are not clamped.
glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.f, g / 255.f, b / 255.f, 1.f};
}

// The theme of the cabinet: night violet and navy, warm gold, neon trim.
const glm::vec4 kGold = Rgb(255, 206, 78);
const glm::vec4 kGoldRim = Rgb(226, 156, 40);
const glm::vec4 kTray = Rgb(38, 52, 112);
const glm::vec4 kCabinet = Rgb(44, 24, 78);
const glm::vec4 kBackPanel = Rgb(30, 18, 58);
const glm::vec4 kScraper = Rgb(150, 26, 64);
const glm::vec4 kChrome = Rgb(196, 204, 222);
// The neon tones get their glow from the emissive value passed with them: 0.85 for the pink beams
// and 0.9 for the cyan posts and rails.
const glm::vec4 kNeonPink = Rgb(255, 72, 180);
const glm::vec4 kNeonCyan = Rgb(64, 226, 255);
const glm::vec4 kBulb = Rgb(255, 226, 140);

// Sets all four colour slots to `c`, so a caller overrides just the slots that should differ and
// none is left at its default.
RenderMaterial Plain(glm::vec4 c, float metallic = 0.f, float roughness = 0.5f,
                     float emissive = 0.f) {
    RenderMaterial m;
    m.baseColor = m.rimColor = m.faceColor = m.stripeColor = c;
    m.metallic = metallic;
    m.roughness = roughness;
    m.emissive = emissive;
    return m;
}

// Adds a new Renderable on each call, so a second call on the same object gives it a second mesh.
// The pointer is returned for settings that have no parameter here, such as rotation, shadow
// casting and the refresh callback.
Renderable* Attach(GameObject& go, engine::MeshId mesh, const RenderMaterial& material,
                   glm::vec3 scale = glm::vec3(1.f), glm::vec3 offset = glm::vec3(0.f)) {
    auto* r = go.AddComponent<Renderable>();
    r->mesh = mesh;
    r->material = material;
    r->scale = scale;
    r->offset = offset;
    return r;
}

// A purely visual child: a mesh and nothing else.
Renderable* Decor(GameObject& parent, const char* name, engine::MeshId mesh,
                  const RenderMaterial& material, glm::vec3 localPos, glm::vec3 scale) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(localPos);
    return Attach(*go, mesh, material, scale);
}

// A unit box stretched between two corners in the parent's frame.
Renderable* Slab(GameObject& parent, const char* name, glm::vec3 lo, glm::vec3 hi,
                 const RenderMaterial& material) {
    // The midpoint becomes the position and the difference the size, so `hi` must exceed `lo` on
    // each axis. The cabinet floor, from (-19.3, -2.6, -16.5) to (-8.7, -2.5, 1.5), gives centre
    // (-14, -2.55, -7.5) and size (10.6, 0.1, 18).
    return Decor(parent, name, MeshLibrary::Main().Box(), material, (lo + hi) * 0.5f, hi - lo);
}

// `make` runs only when the library has no mesh of that name. The name is the whole key, so two
// shapes must not share one: the second would get the first one's mesh. `make` is a plain function
// pointer, so the lambdas passed in cannot capture.
engine::MeshId NamedMesh(const char* name, engine::MeshData (*make)()) {
    MeshLibrary& lib = MeshLibrary::Main();
    engine::MeshId id = lib.Find(name);
    return id.valid() ? id : lib.Add(name, make());
}

// Modelled at the plate's real size and attached at scale 1; stretching a smaller box unevenly
// would distort its rounded edges.
engine::MeshId PusherMesh() {
    return NamedMesh("pusher", [] {
        return engine::MeshFactory::RoundedBox({L::kPusherWidth, L::kPusherHeight, L::kPusherDepth},
                                               0.12f, 3);
    });
}

engine::MeshId BigCoinMesh() {
    return NamedMesh("bigcoin", [] {
        return engine::MeshFactory::Coin(2.f * L::kCoinRadius, 1.5f * L::kCoinThickness, 56);
    });
}

// Shared by the quest items, at this size, and by the slot catcher, which scales it; a change of
// size here alters both.
engine::MeshId ItemMesh() {
    return NamedMesh("itembox", [] {
        return engine::MeshFactory::RoundedBox({0.8f, 0.4f, 0.8f}, 0.1f, 3);
    });
}

engine::MeshId CellMesh() {
    return NamedMesh("reelcell", [] {
        return engine::MeshFactory::Box({0.86f, 0.74f, 0.06f}, true);
    });
}

engine::MeshId HousingMesh() {
    return NamedMesh("slothousing", [] {
        return engine::MeshFactory::RoundedBox({3.9f, 3.3f, 0.7f}, 0.3f, 4);
    });
}

// The stamp pressed into a coin's face: a ring and a five-pointed star in
// darker gold, over the bright face.
int CoinStampLayer() {
    // A negative value means the stamp has not been drawn yet. Afterwards the stored layer is
    // returned at once, so plain and big coins share one picture.
    static int layer = -1;
    if (layer >= 0)
        return layer;
    constexpr int kSize = engine::IconLibrary::kLayerSize;
    engine::ui::SpriteRasterOptions ring;
    ring.tint = {0.86f, 0.62f, 0.18f, 0.85f};
    const engine::text::Image ringImg = engine::ui::SpriteRasterizer::Rasterize(
        engine::ui::Sprite::Ring(kSize * 0.86f, kSize * 0.05f).get(), kSize, kSize, ring);
    engine::ui::SpriteRasterOptions star;
    star.tint = {0.9f, 0.66f, 0.2f, 0.9f};
    const engine::text::Image starImg = engine::ui::SpriteRasterizer::Rasterize(
        engine::ui::Sprite::Star(kSize * 0.46f, 5, 0.48f).get(), kSize, kSize, star);
    engine::text::Image out(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The ring sits near the lip; the star is set in the middle.
            const int rx = (x - kSize / 2) * 100 / 86 + kSize / 2;
            const int ry = (y - kSize / 2) * 100 / 86 + kSize / 2;
            // The two pictures are not blended: a star pixel with an alpha of 8 or more is kept as
            // it is, and only fainter ones can give way to the ring.
            engine::text::Rgba8 c = starImg.At(x, y);
            if (c.a < 8 && rx >= 0 && ry >= 0 && rx < kSize && ry < kSize)
                c = ringImg.At(x, y);
            out.Set(x, y, c);
        }
    layer = engine::IconLibrary::Main().Picture("coin-stamp", out);
    return layer;
}

// The stamp is left to the refresh callback, because rasterising it here would do the work even
// when nothing is ever rendered. Once the layer is set, the callback's test makes further calls
// cheap.
void GoldCoin(GameObject& root, engine::MeshId mesh) {
    RenderMaterial m = Plain(kGold, 1.f, 0.28f);
    m.rimColor = kGoldRim;
    m.faceColor = Rgb(255, 222, 112);
    Renderable* r = Attach(root, mesh, m);
    r->refresh = [](Renderable& self) {
        if (self.material.iconLayer < 0)
            self.material.iconLayer = CoinStampLayer();
    };
}

// One row ties a pool name to its look. The pointers refer to string literals, which is why
// ChipEmoji can return a view of `icon` that stays valid for the whole run.
struct ChipLook {
    const char* pool;
    glm::vec4 color;
    const char* icon;
};

// One saturated colour and one icon per kind, so pieces read at a glance
// and, without colour, by the icon alone.
const std::array<ChipLook, 18> kChips = {{
    {"Vo_FeatureBonus", Rgb(40, 190, 90), "🎁"},
    {"Vo_FeatureExp", Rgb(50, 120, 255), "⭐"},
    {"Vo_FeatureCash", Rgb(20, 150, 110), "💵"},
    {"Vo_FeatureWall", Rgb(230, 110, 40), "🧱"},
    {"Vo_FeatureJackpot", Rgb(225, 30, 50), "🎰"},
    {"Vo_FeatureCoinBag", Rgb(240, 160, 20), "💰"},
    {"Vo_FeaturePrize", Rgb(240, 70, 160), "🏆"},
    {"Vo_FeaturePush", Rgb(20, 190, 220), "⏩"},
    {"Vo_FeaturePowerUp", Rgb(250, 210, 20), "⚡"},
    {"Vo_ChipFlipCards", Rgb(140, 60, 220), "🃏"},
    {"Vo_ChipScratchCard", Rgb(0, 170, 170), "🎫"},
    {"Vo_ChipSpinWheel", Rgb(220, 40, 200), "🎡"},
    {"Vo_FeatureBigCoinChip", Rgb(255, 140, 0), "🪙"},
    {"Vo_FeatureMegaDozer", Rgb(70, 100, 170), "🚜"},
    {"Vo_FeatureHugeBlast", Rgb(255, 70, 20), "💥"},
    {"Vo_Featuretournament", Rgb(90, 60, 200), "🥇"},
    {"Vo_FeatureEventChip", Rgb(150, 210, 30), "🎉"},
    {"Vo_FeatureEventChipB", Rgb(180, 90, 255), "🎈"},
}};

// The pool's colour stays on the base and rim, while the face and stripes turn near white so that
// the icon stands out from it.
void Chip(GameObject& root, const ChipLook& look) {
    RenderMaterial m = Plain(look.color, 0.05f, 0.45f);
    m.faceColor = Rgb(250, 246, 236);
    m.stripeColor = Rgb(250, 250, 250);
    Renderable* r = Attach(root, MeshLibrary::Main().Chip(), m);
    // The callback keeps its own copy of the text and so does not depend on `look` after this call
    // returns.
    const std::string icon = look.icon;
    r->refresh = [icon](Renderable& self) {
        if (self.material.iconLayer < 0)
            self.material.iconLayer = engine::IconLibrary::Main().Emoji(icon);
    };
}

// A picture by emoji, resolved the first time the renderer draws it.
void IconOnFirstDraw(Renderable* r, std::string emoji) {
    r->refresh = [emoji = std::move(emoji)](Renderable& self) {
        if (self.material.iconLayer < 0)
            self.material.iconLayer = engine::IconLibrary::Main().Emoji(emoji);
    };
}

// The position in this list is the symbol number, so reordering it changes the picture shown for
// each number, and changing its length changes where numbers wrap.
constexpr std::array<const char*, 14> kSymbols = {"🍒", "🍋",    "🔔", "⭐", "💎", "7️⃣", "🎰",
                                                  "💰", "🪙", "🎁", "💣", "🃏", "🎡",       "🏆"};

}  // namespace

// The remainder of a negative number is negative in C++, so the size is added before a second
// remainder is taken. With 14 symbols, -1 gives -1, then 13, the last entry; 14 gives 0. Since
// every number yields a picture, callers must test for "no symbol" first.
std::string_view BoardVisuals::SymbolEmoji(int symbol) {
    const int n = static_cast<int>(kSymbols.size());
    return kSymbols[static_cast<size_t>(((symbol % n) + n) % n)];
}

// Names are compared whole and with case, so "Vo_FeatureBigCoinChip" finds its chip row and is not
// taken for "Vo_FeatureBigCoin", which gets the large coin. Whatever matches nothing falls through
// to the plain coin at the end.
void BoardVisuals::Piece(GameObject& root, std::string_view poolName) {
    MeshLibrary& lib = MeshLibrary::Main();
    for (const ChipLook& look : kChips)
        if (poolName == look.pool)
            return Chip(root, look);
    if (poolName == "Vo_FeatureBigCoin")
        return GoldCoin(root, BigCoinMesh());
    if (poolName == "Vo_Bomb") {
        RenderMaterial m = Plain(Rgb(28, 28, 44), 0.6f, 0.25f);
        m.rimColor = Rgb(150, 150, 165);
        m.stripeColor = Rgb(255, 150, 40);
        Attach(root, lib.Bomb(), m);
        return;
    }
    if (poolName == "Vo_Hammer") {
        RenderMaterial m = Plain(Rgb(205, 60, 50), 0.2f, 0.35f);
        m.rimColor = Rgb(170, 120, 70);
        m.stripeColor = Rgb(40, 30, 30);
        Attach(root, lib.Hammer(), m, glm::vec3(1.2f));
        return;
    }
    GoldCoin(root, lib.Coin());
}

// An index that Split rejects is drawn as the first slot of the first item, so the table lookups
// below stay in range.
void BoardVisuals::Item(GameObject& root, int index) {
    int item = 0, slot = 0;
    if (!QuestCollection::Split(index, item, slot))
        item = slot = 0;
    const QuestCollection::Item& look = QuestCollection::Items()[static_cast<size_t>(item)];
    // The colour is packed as 0xRRGGBB: 0x3366CC unpacks to 51, 102, 204. Red is not masked, so
    // the top byte has to be zero.
    const uint32_t c = look.color;
    RenderMaterial m = Plain(Rgb(static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF),
                                 static_cast<int>(c & 0xFF)),
                             0.1f, 0.4f);
    m.faceColor = Rgb(255, 250, 240);
    IconOnFirstDraw(Attach(root, ItemMesh(), m), look.pieces[static_cast<size_t>(slot)].emoji);
}

std::string_view BoardVisuals::ChipEmoji(std::string_view poolName) {
    for (const ChipLook& look : kChips)
        if (poolName == look.pool)
            return look.icon;
    return {};
}

void BoardVisuals::Cabinet(GameObject& root) {
    MeshLibrary& lib = MeshLibrary::Main();
    const BoardShape shape = BoardShape::Current();
    const float x0 = L::kCentreX - shape.halfWidth, x1 = L::kCentreX + shape.halfWidth;
    const float floorY = L::kFloorTopY;
    // The tray is drawn where its collider is; everything else here is decor.
    if (engine::Transform* tray = root.transform()->Find("Tray"))
        Attach(*tray->gameObject(), lib.Box(), Plain(kTray, 0.35f, 0.35f),
               {x1 - x0, 0.5f, L::kFrontZ - L::kBackZ});
    if (engine::Transform* scraper = root.transform()->Find("BackWall"))
        Attach(*scraper->gameObject(), lib.Box(), Plain(kScraper, 0.2f, 0.4f),
               {x1 - x0, 3.0f - 0.68f, 0.7f});

    GameObject* decor = GameObject::Create("Decor", root.transform());
    // Chrome lip along the front edge, below the tray surface so it never
    // meets a piece.
    Slab(*decor, "FrontLip", {x0 - 0.1f, floorY - 0.9f, L::kFrontZ - 0.02f},
         {x1 + 0.1f, floorY - 0.02f, L::kFrontZ + 0.16f}, Plain(kChrome, 1.f, 0.2f));
    // Gutters and the cabinet floor, dark.
    Slab(*decor, "Floor", {-19.3f, -2.6f, -16.5f}, {-8.7f, -2.5f, 1.5f},
         Plain(Rgb(16, 12, 30), 0.f, 0.8f));
    // The cabinet sides beyond the gutters, and the back panel behind the
    // machine with a row of marquee bulbs.
    for (float x : {-19.3f - 0.25f, -8.7f + 0.25f})
        Slab(*decor, "Side", {x - 0.25f, -2.5f, -16.5f}, {x + 0.25f, 5.f, 1.5f},
             Plain(kCabinet, 0.1f, 0.5f));
    Slab(*decor, "BackPanel", {-19.3f, -2.5f, -16.9f}, {-8.7f, 7.5f, -16.5f},
         Plain(kBackPanel, 0.1f, 0.6f));
    for (float y : {-2.5f, 5.f})
        Slab(*decor, "Beam", {-19.5f, y - 0.08f, -16.6f}, {-8.5f, y + 0.08f, -16.4f},
             Plain(kNeonPink, 0.f, 0.5f, 0.85f));
    // Glass edges: neon posts at the corners, a rail along the front top.
    for (float x : {-19.3f, -8.7f}) {
        Slab(*decor, "GlassPost", {x - 0.07f, -2.5f, 1.43f}, {x + 0.07f, 5.f, 1.57f},
             Plain(kNeonCyan, 0.f, 0.5f, 0.9f));
        Slab(*decor, "GlassRail", {x - 0.06f, 4.94f, -16.5f}, {x + 0.06f, 5.06f, 1.5f},
             Plain(kNeonCyan, 0.f, 0.5f, 0.9f));
    }
    for (int i = 0; i < 11; ++i) {
        const float x = -18.8f + static_cast<float>(i) * 0.98f;
        Decor(*decor, "Bulb", lib.Sphere(), Plain(kBulb, 0.f, 0.3f, 1.f), {x, 6.6f, -16.45f},
              glm::vec3(0.32f))
            ->castsShadow = false;
    }

    // The fixed side rails, chrome like the front lip.
    for (engine::Transform* t : root.transform()->children())
        if (t->gameObject()->name() == "SideRail")
            Attach(*t->gameObject(), lib.Box(), Plain(kChrome, 1.f, 0.2f),
                   {0.3f, shape.sideRailTopY - floorY + 1.0f,
                    shape.sideRailFrontZ - L::kCabinetBackZ});

    // The rising side walls: glassy panels.
    if (engine::Transform* wall = root.transform()->Find("Wall"))
        for (engine::Transform* w : wall->children())
            Attach(*w->gameObject(), lib.Box(), Plain(Rgb(150, 190, 255), 0.6f, 0.15f, 0.25f),
                   {0.3f, 2.0f, L::kFrontZ - L::kBackZ});

    if (engine::Transform* pusher = root.transform()->Find("PushGoldWall")) {
        RenderMaterial m = Plain(Rgb(96, 106, 140), 0.7f, 0.3f);
        m.faceColor = Rgb(112, 122, 158);
        Attach(*pusher->gameObject(), PusherMesh(), m);
        // A gold trim along the plate's face.
        Decor(*pusher->gameObject(), "Trim", lib.Box(), Plain(kGold, 1.f, 0.25f),
              {0.f, 0.f, L::kPusherDepth * 0.5f + 0.02f}, {L::kPusherWidth - 0.2f, 0.25f, 0.05f})
            ->castsShadow = false;
    }

    if (engine::Transform* tap = root.transform()->Find("TapHere")) {
        RenderMaterial m = Plain(Rgb(255, 255, 255), 0.f, 0.5f, 1.f);
        m.faceColor = Rgb(255, 230, 120);
        Renderable* r = Attach(*tap->gameObject(), lib.Quad(), m, glm::vec3(1.4f));
        // Laid flat on the tray, face up.
        r->rotation = glm::angleAxis(glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f));
        r->castsShadow = false;
        IconOnFirstDraw(r, "👆");
    }
}

void BoardVisuals::SlotMachine(GameObject& root) {
    MeshLibrary& lib = MeshLibrary::Main();
    RenderMaterial housing = Plain(Rgb(120, 20, 60), 0.3f, 0.35f);
    housing.faceColor = Rgb(150, 30, 80);
    Decor(root, "Housing", HousingMesh(), housing, {0.f, -0.25f, -0.42f}, glm::vec3(1.f));
    Decor(root, "Window", lib.Box(), Plain(Rgb(250, 246, 236), 0.f, 0.6f), {0.f, 0.f, -0.1f},
          {3.05f, 2.35f, 0.1f});
    Decor(root, "PayLine", lib.Box(), Plain(Rgb(255, 60, 90), 0.f, 0.5f, 0.9f), {0.f, 0.f, 0.03f},
          {3.2f, 0.04f, 0.02f})
        ->castsShadow = false;
    Decor(root, "Marquee", lib.Box(), Plain(kGold, 1.f, 0.3f), {0.f, 1.45f, -0.05f},
          {3.6f, 0.35f, 0.25f});

    if (engine::Transform* reels = root.transform()->Find("Reels"))
        for (engine::Transform* cell : reels->children()) {
            auto* target = cell->gameObject()->GetComponent<arcade::SlotMachineTarget>();
            Renderable* r =
                Attach(*cell->gameObject(), CellMesh(), Plain(Rgb(250, 248, 240), 0.f, 0.6f));
            r->castsShadow = false;
            r->refresh = [target, shown = arcade::kNoSymbol](Renderable& self) mutable {
                const int symbol = target ? target->Sprite() : arcade::kNoSymbol;
                if (symbol == shown && self.material.iconLayer >= 0)
                    return;
                shown = symbol;
                self.material.iconLayer =
                    symbol == arcade::kNoSymbol
                        ? -1
                        : engine::IconLibrary::Main().Emoji(std::string(SymbolEmoji(symbol)));
            };
        }
    // The reel lights: bulbs that show while their light object is active.
    for (int i = 0; i < 3; ++i)
        if (engine::Transform* light = root.transform()->Find("Slotssmall" + std::to_string(i)))
            Attach(*light->gameObject(), lib.Sphere(), Plain(Rgb(255, 240, 120), 0.f, 0.3f, 1.f),
                   glm::vec3(0.3f))
                ->castsShadow = false;
}

// The scale turns the 0.8 x 0.4 x 0.8 item box into one of 1.0 x 0.2 x 0.72. Lowered by 0.25, it
// spans 0.35 to 0.15 below the catcher's origin.
void BoardVisuals::SlotCatcher(GameObject& catcher) {
    RenderMaterial m = Plain(kNeonPink, 0.3f, 0.3f, 0.35f);
    m.faceColor = Rgb(255, 240, 250);
    // A box standing on the pusher's top under the catching volume, about as
    // deep as the band where a falling coin is caught.
    Renderable* r = Attach(catcher, ItemMesh(), m, {1.25f, 0.5f, 0.9f}, {0.f, -0.25f, 0.f});
    IconOnFirstDraw(r, "🎰");
}
