/*
 * Draws the UI as alpha-blended quads over whatever the bound framebuffer holds. Init builds the
 * shader, ties its samplers to texture units 0 to 3 and records the vertex layout once. Render
 * updates the main draw list, rebuilds quads and batches only when the list's version has changed,
 * uploads new or changed glyph pages, then issues one indexed draw per non-empty batch. Gpu holds
 * the GL objects and texture caches, so a current GL context is needed from Init to destruction.
 */
#include "engine/render/UIRenderer.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UITextEngine.h"
#include "engine/ui/text/GlyphRasterizer.h"

namespace engine {
namespace {

// Maps screen pixels with y down to clip space: on an 800 by 600 screen, (400, 0) becomes (0, 1),
// the top centre. Attribute locations follow the order of attrs in Init, so change both together.
// Per-quad values are flat because the builder gives all four corners the same ones.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aMode;
layout(location = 6) in vec4 aOutline;
layout(location = 7) in vec2 aExtra;
layout(location = 8) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vMode;
flat out vec4 vOutline;
flat out vec2 vExtra;
out vec2 vScreen;
flat out vec4 vClip;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vMode = aMode;
    vOutline = aOutline;
    vExtra = aExtra;
    vScreen = aPos;
    vClip = aClip;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Writes premultiplied colour, which the blend function in Render expects. An SDF glyph turns its
// texel into a signed pixel distance: 192 with a reach of 16 gives (192 - 128) / 128 * 16 = 8
// pixels inside. Shape distances are in canvas units, negative inside; except for a soft Glow they
// are divided by units per pixel, so the edge fades over one pixel. Star folds the plane into half
// of one spike and measures to a single edge. Fill method 3 keeps an angle starting at the top:
// 0.25 clockwise leaves the upper right quarter.
const char* kFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vMode;
flat in vec4 vOutline;
flat in vec2 vExtra;
in vec2 vScreen;
flat in vec4 vClip;
uniform sampler2D uSdf;
uniform sampler2D uColorAtlas;
uniform sampler2D uImage;
uniform sampler2D uMask;
out vec4 fragColor;

const float PI = 3.14159265;

float RoundBox(vec2 p, vec2 h, float r) {
    r = clamp(r, 0.0, min(h.x, h.y));
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

float Star(vec2 p, float outer, float inner, float n) {
    float an = PI / n;
    float a = atan(p.x, p.y);
    a = mod(a + 4.0 * PI, 2.0 * an);
    if (a > an) a = 2.0 * an - a;
    float len = length(p);
    vec2 q = vec2(len * sin(a), len * cos(a));
    vec2 A = vec2(0.0, outer);
    vec2 B = vec2(inner * sin(an), inner * cos(an));
    vec2 ab = B - A;
    float t = clamp(dot(q - A, ab) / dot(ab, ab), 0.0, 1.0);
    float d = length(q - (A + ab * t));
    float side = ab.x * (q.y - A.y) - ab.y * (q.x - A.x);
    float originSide = ab.x * (-A.y) - ab.y * (-A.x);
    return side * originSide >= 0.0 ? -d : d;
}

void main() {
    if (vScreen.x < vClip.x || vScreen.y < vClip.y || vScreen.x >= vClip.z || vScreen.y >= vClip.w)
        discard;
    float kind = vMode.x;
    bool masked = kind > 31.5;
    if (masked) kind -= 32.0;
    int k = int(kind + 0.5);
    if (k == 8) {
        float d = (texture(uSdf, vUv).r * 255.0 - 128.0) / 128.0 * vExtra.y;
        float fill = clamp(d + 0.5, 0.0, 1.0) * vColor.a;
        float edge = vExtra.x > 0.0 ? clamp(d + vExtra.x + 0.5, 0.0, 1.0) * vOutline.a : 0.0;
        vec3 rgb = vColor.rgb * fill + vOutline.rgb * edge * (1.0 - fill);
        fragColor = vec4(rgb, fill + edge * (1.0 - fill));
        return;
    }
    if (k == 9) {
        fragColor = texture(uColorAtlas, vUv) * vColor.a;
        return;
    }
    vec2 size = vShape.xy;
    vec2 p = (vLocal - 0.5) * size;
    p.y = -p.y;
    float upp = max(vMode.w, 1e-4);
    float radius = min(size.x, size.y) * 0.5;
    vec4 c = vColor;
    float cover = 1.0;
    if (k == 7) {
        c *= texture(uImage, vUv);
    } else if (k >= 1 && k <= 6) {
        float d = 0.0;
        if (k == 1) d = RoundBox(p, size * 0.5, vShape.z);
        else if (k == 2 || k == 6) d = length(p) - radius;
        else if (k == 3) {
            float t = min(vShape.z, radius);
            d = abs(length(p) - (radius - t * 0.5)) - t * 0.5;
        } else if (k == 4) d = RoundBox(p, size * 0.5, radius);
        else d = Star(p, radius, radius * vShape.w, vShape.z);
        if (k == 6 && vShape.z > 0.0) {
            float t = clamp(-d / vShape.z, 0.0, 1.0);
            cover = t * t * (3.0 - 2.0 * t);
        } else {
            cover = clamp(0.5 - d / upp, 0.0, 1.0);
        }
    }
    if (int(vMode.y + 0.5) == 3) {
        float amount = abs(vMode.z);
        if (amount < 1.0) {
            float a = atan(p.x, p.y);
            if (vMode.z < 0.0) a = -a;
            if (a < 0.0) a += 2.0 * PI;
            if (a > amount * 2.0 * PI) cover = 0.0;
        }
    }
    if (masked) cover *= texture(uMask, vUv).r;
    float alpha = c.a * cover;
    fragColor = vec4(c.rgb * alpha, alpha);
}
)";

// A handle that does not free itself; Gpu's destructor or SyncAtlas deletes it. Version and size
// are filled in for masks only.
struct Texture {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
};

// Leaves the new texture bound, which callers rely on to upload straight away. Only level 0 is
// ever filled, so a mipmap filter here would make the texture incomplete.
GLuint NewTexture(bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

// Page textures sit at the same index as their atlas page. Images are keyed by sprite id, masks by
// the address of their pixels.
struct UIRenderer::Gpu {
    ShaderProgram program;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0;
    size_t iboQuads = 0;
    GLint screen = -1;
    GLuint white = 0;
    std::vector<Texture> sdfPages, colorPages;
    std::unordered_map<uint64_t, Texture> images;
    std::unordered_map<const uint8_t*, Texture> masks;

    // Also runs after a failed Init, when names may still be 0; GL ignores 0 in these delete
    // calls.
    ~Gpu() {
        auto drop = [](GLuint& t) {
            if (t)
                glDeleteTextures(1, &t);
        };
        for (Texture& t : sdfPages)
            drop(t.id);
        for (Texture& t : colorPages)
            drop(t.id);
        for (auto& [k, t] : images)
            drop(t.id);
        for (auto& [k, t] : masks)
            drop(t.id);
        drop(white);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }

    // Uploads what changed in the atlas's pages since the last frame.
    void SyncAtlas(text::GlyphAtlas& atlas, std::vector<Texture>& pages, bool single) {
        const int size = atlas.PageSize();
        const GLenum format = single ? GL_RED : GL_RGBA;
        const GLint internal = single ? GL_R8 : GL_RGBA8;
        const int channels = single ? 1 : 4;
        if (static_cast<int>(pages.size()) > atlas.PageCount()) {
            // The atlas was cleared: start again.
            for (Texture& t : pages)
                glDeleteTextures(1, &t.id);
            pages.clear();
        }
        // Single-channel rows need not be multiples of 4 bytes, which GL's default alignment would
        // assume.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int p = 0; p < atlas.PageCount(); ++p) {
            // A page seen for the first time is uploaded whole, so its pending dirty rectangle can
            // be dropped.
            const bool fresh = p >= static_cast<int>(pages.size());
            if (fresh) {
                Texture t;
                t.id = NewTexture(true);
                glTexImage2D(GL_TEXTURE_2D, 0, internal, size, size, 0, format, GL_UNSIGNED_BYTE,
                             atlas.PagePixels(p).data());
                pages.push_back(t);
                atlas.MarkClean(p);
                continue;
            }
            auto dirty = atlas.DirtyRect(p);
            if (!dirty || dirty->Empty())
                continue;
            glBindTexture(GL_TEXTURE_2D, pages[static_cast<size_t>(p)].id);
            // The source is a window into a full page, so GL must step a whole page row at a time.
            // For x 10, y 2 on a 1024-pixel RGBA page the first byte is (2 * 1024 + 10) * 4 =
            // 8232.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
            const uint8_t* base = atlas.PagePixels(p).data() +
                                  (static_cast<size_t>(dirty->y) * size + dirty->x) * channels;
            glTexSubImage2D(GL_TEXTURE_2D, 0, dirty->x, dirty->y, dirty->width, dirty->height,
                            format, GL_UNSIGNED_BYTE, base);
            // Row length is context state; left set, it would skew the other uploads here, which
            // are tightly packed.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            atlas.MarkClean(p);
        }
    }

    // Uploaded on first use and then reused while the renderer lives, so a bitmap with different
    // pixels needs a different sprite id to be seen.
    GLuint Image(const ui::Sprite* sprite) {
        if (!sprite || !sprite->bitmap())
            return white;
        auto it = images.find(sprite->id());
        if (it != images.end())
            return it->second.id;
        const text::Image& img = *sprite->bitmap();
        Texture t;
        t.id = NewTexture(true);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.Width(), img.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.Pixels().data());
        images.emplace(sprite->id(), t);
        return t.id;
    }

    GLuint Mask(const UIBatch& b) {
        if (!b.mask)
            return white;
        Texture& t = masks[b.mask];
        if (!t.id)
            t.id = NewTexture(true);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // A new entry has width 0, which differs from a real mask's width and forces the first
        // upload even when the mask's version is also 0.
        if (t.version != b.maskVersion || t.width != b.maskWidth || t.height != b.maskHeight) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, b.maskWidth, b.maskHeight, 0, GL_RED,
                         GL_UNSIGNED_BYTE, b.mask);
            t.version = b.maskVersion;
            t.width = b.maskWidth;
            t.height = b.maskHeight;
        }
        return t.id;
    }

    // Slot -1 and pages that have no texture fall back to the white texel, so the unit still has a
    // complete texture bound.
    GLuint Page(const std::vector<Texture>& pages, int page) const {
        if (page < 0 || page >= static_cast<int>(pages.size()))
            return white;
        return pages[static_cast<size_t>(page)].id;
    }
};

UIRenderer::UIRenderer() : gpu_(std::make_unique<Gpu>()) {}
UIRenderer::~UIRenderer() = default;

Result<std::unique_ptr<UIRenderer>> UIRenderer::Create(GlslDialect dialect) {
    std::unique_ptr<UIRenderer> r(new UIRenderer());
    if (Status s = r->Init(dialect); !s)
        return s.error();
    return r;
}

Status UIRenderer::Init(GlslDialect dialect) {
    auto program = ShaderProgram::Build("ui", kVertex, kFragment, dialect);
    if (!program)
        return program.error();
    Gpu& g = *gpu_;
    g.program = std::move(program).value();
    g.screen = g.program.Uniform("uScreen");
    // glUniform1i acts on the program in use. The unit numbers must match the order of the
    // textures array in Render.
    g.program.Use();
    const char* samplers[] = {"uSdf", "uColorAtlas", "uImage", "uMask"};
    for (int i = 0; i < 4; ++i)
        glUniform1i(g.program.Uniform(samplers[i]), i);

    g.white = NewTexture(false);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenVertexArrays(1, &g.vao);
    // The vertex array records the index buffer binding and, at each glVertexAttribPointer call,
    // the buffer then bound to GL_ARRAY_BUFFER, so both buffers are bound before the attributes
    // are set.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const GLsizei stride = sizeof(UIVertex);
    struct Attr {
        GLint size;
        size_t offset;
    };
    const Attr attrs[] = {{2, offsetof(UIVertex, position)}, {2, offsetof(UIVertex, uv)},
                          {2, offsetof(UIVertex, local)},    {4, offsetof(UIVertex, color)},
                          {4, offsetof(UIVertex, shape)},    {4, offsetof(UIVertex, mode)},
                          {4, offsetof(UIVertex, outline)},  {2, offsetof(UIVertex, extra)},
                          {4, offsetof(UIVertex, clip)}};
    for (GLuint i = 0; i < 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(attrs[i].offset));
    }
    glBindVertexArray(0);
    return Status::Ok();
}

// The list is updated before its version is read, and pages are uploaded before drawing because
// batches name them by index. screenSize must be in the same pixels as the quad positions.
void UIRenderer::Render(glm::vec2 screenSize, RenderStats& stats) {
    Gpu& g = *gpu_;
    ui::UIDrawList& list = ui::UIDrawList::Main();
    list.Update();
    text::GlyphCache& glyphs = ui::UITextEngine::Get().Glyphs();
    if (list.version() != builtVersion_) {
        builder_.Build(list.commands(), list.glyphs(), glyphs.SdfAtlas().PageSize(),
                       text::GlyphRasterizer::SdfSpread());
        builtVersion_ = list.version();
    }
    g.SyncAtlas(glyphs.SdfAtlas(), g.sdfPages, true);
    g.SyncAtlas(glyphs.ColorAtlas(), g.colorPages, false);
    const auto& verts = builder_.vertices();
    if (verts.empty())
        return;

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const size_t bytes = verts.size() * sizeof(UIVertex);
    // Grows to twice the need, so a UI that gains a few quads does not reallocate each time: 1000
    // bytes of vertices allocate 2000.
    if (bytes > g.vboBytes) {
        g.vboBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vboBytes), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    const size_t quads = builder_.QuadCount();
    // The index pattern depends only on the quad's number, so the buffer is refilled only on
    // growth: 10 quads allocate room for 256, 300 for 600. Quad 2 uses vertices 8, 9, 10 and 8,
    // 10, 11.
    if (quads > g.iboQuads) {
        g.iboQuads = std::max<size_t>(quads * 2, 256);
        std::vector<uint32_t> idx;
        idx.reserve(g.iboQuads * 6);
        for (uint32_t q = 0; q < g.iboQuads; ++q) {
            const uint32_t b = q * 4;
            // Clockwise on screen like the scene's front faces; culling is off.
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
    }

    // Quads are layered by submission order alone, so depth is not tested. Blending is turned off
    // again at the end, while depth test and culling stay off on return.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.program.Use();
    glUniform2f(g.screen, screenSize.x, screenSize.y);
    for (const UIBatch& b : builder_.batches()) {
        if (b.quadCount == 0)
            continue;
        // Resolved before the units are bound: Image and Mask may create or upload a texture,
        // which binds it on the active unit and would displace one already set.
        const GLuint textures[4] = {g.Page(g.sdfPages, b.sdfPage),
                                    g.Page(g.colorPages, b.colorPage), g.Image(b.image), g.Mask(b)};
        for (int i = 0; i < 4; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
        }
        // Six 4-byte indices per quad, so a batch starting at quad 10 begins at byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.firstQuad) * 6 * 4));
        ++stats.uiDrawCalls;
    }
    stats.uiQuads += static_cast<int>(quads);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace engine
