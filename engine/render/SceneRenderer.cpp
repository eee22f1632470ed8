/*
 * Draws the active Renderables in two instanced passes: depth from the light into a shadow map,
 * then lit colour into framebuffer 0. RenderShadowMap has to run first, since it also builds the
 * frame's batches and fills the instance buffer that the lit pass reads again. Gpu owns the GL
 * objects, uploads a mesh the first time it is drawn and refreshes the icon texture when the
 * library's version changes. Both passes take the light's matrix from LightViewProj, so a surface
 * lands on the same texel when it is stored and when it is looked up.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/IconLibrary.h"
#include "engine/render/MeshLibrary.h"

namespace engine {
namespace {

// Side of the square shadow map in texels. It spans 2 * kShadowRadius = 25 units, so a texel
// covers about 0.016 units.
constexpr int kShadowSize = 1536;

// The key light: warm, from above the front of the cabinet, falling back
// towards the glass back wall.
const glm::vec3 kLightDir = glm::normalize(glm::vec3(0.25f, -1.f, -0.8f));
const glm::vec3 kLightColor(1.18f, 0.98f, 0.74f);
// Night surroundings: violet from above, deep navy from below.
const glm::vec3 kSkyColor(0.30f, 0.26f, 0.46f);
const glm::vec3 kGroundColor(0.07f, 0.07f, 0.16f);
// The light is strongest over the middle of the tray.
const glm::vec3 kPoolCentre(-14.f, 0.f, -7.5f);
// What the shadow map covers: the whole cabinet.
const glm::vec3 kShadowCentre(-14.f, 0.5f, -7.5f);
// Half the width of the light's box. Casters outside the box leave no shadow, and surfaces outside
// it count as fully lit, so a larger scene needs a larger radius, which makes shadows coarser at
// the same map size.
constexpr float kShadowRadius = 12.5f;

// Locations 0 to 3 advance per vertex, 4 to 12 per instance. The nine instance vectors must keep
// the order of InstanceData, because BindInstances finds them by position alone. In iParams, x is
// the glow, y the metal, z the roughness and w the icon layer.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aPart;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iBase;
layout(location = 9) in vec4 iRim;
layout(location = 10) in vec4 iFace;
layout(location = 11) in vec4 iStripe;
layout(location = 12) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLightPos;
// One part per triangle, so its colour need not be interpolated; w is the
// icon layer on the face, -1 elsewhere.
flat out vec4 vColor;
flat out vec3 vParams;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Exact for rotations and uniform scales, and for the axis-aligned
    // faces of stretched boxes; cheaper than an inverse per vertex.
    vNormal = mat3(m) * aNormal;
    int part = int(aPart + 0.5);
    vec3 color = part == 1 ? iRim.rgb : part == 2 ? iFace.rgb : part == 3 ? iStripe.rgb : iBase.rgb;
    vColor = vec4(color, part == 2 ? iParams.w : -1.0);
    vUv = aUv;
    vParams = iParams.xyz;
    // The light's projection is orthographic: w stays 1.
    vLightPos = (uLightViewProj * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

// Adds hemisphere light, one shadowed key light and a made-up reflection. Shadow averages four
// filtered comparisons; its bias grows from 0.6 texel on a surface facing the light to 2.2 at a
// grazing angle, where one texel spans more depth. The pool factor is 1 within 3 units of the
// centre and 0.55 from 11 units on. The highlight fades out below a light cosine of 0.25, so faces
// turned away do not glint. The last division compresses bright values: 1 becomes 0.89 and 2
// becomes 1.61.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLightPos;
flat in vec4 vColor;
flat in vec3 vParams;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uPool;
uniform float uTexel;
uniform sampler2DShadow uShadow;
uniform sampler2DArray uIcons;
out vec4 fragColor;

float Shadow(vec3 n, vec3 l) {
    vec3 p = vLightPos;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = uTexel * (0.6 + 1.6 * (1.0 - max(dot(n, l), 0.0)));
    float s = 0.0;
    s += texture(uShadow, vec3(p.xy + vec2(-0.75, -0.75) * uTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(0.75, -0.75) * uTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(-0.75, 0.75) * uTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(0.75, 0.75) * uTexel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec3 albedo = vColor.rgb;
    if (vColor.w >= 0.0) {
        vec4 icon = texture(uIcons, vec3(vUv, vColor.w));
        albedo = mix(albedo, icon.rgb, icon.a);
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    vec3 l = -uLightDir;
    vec3 h = normalize(l + v);
    float metal = vParams.y;
    float rough = clamp(vParams.z, 0.02, 1.0);
    float ndl = max(dot(n, l), 0.0);
    float shadow = Shadow(n, l);
    float pool = 1.0 - 0.45 * smoothstep(3.0, 11.0, length(vWorld.xz - uPool.xz));
    vec3 direct = uLightColor * ndl * shadow * pool;
    vec3 hemi = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 diffuse = albedo * (hemi + direct) * (1.0 - 0.55 * metal);
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    float k = 1.0 - max(dot(n, v), 0.0);
    float k2 = k * k;
    float fres = k2 * k2 * k;
    vec3 f = f0 + (vec3(1.0) - f0) * fres;
    float shin = mix(220.0, 10.0, rough);
    float spec = pow(max(dot(n, h), 0.0), shin) * (shin + 8.0) / 25.0;
    vec3 specular = f * spec * uLightColor * shadow * pool * min(ndl * 4.0, 1.0);
    // A night arcade around a metal surface: dark below, warm marquee light
    // above, so gold faces glint as they tilt.
    vec3 r = reflect(-v, n);
    float up = r.y * 0.5 + 0.5;
    vec3 env = mix(uGround * 0.8, uSky * 1.3 + vec3(0.55, 0.42, 0.22), smoothstep(0.35, 0.95, up));
    vec3 color = diffuse + specular + env * f * (0.15 + 0.85 * metal);
    color = mix(color, albedo * 1.15, vParams.x);
    color = color / (1.0 + 0.12 * color);
    fragColor = vec4(color, 1.0);
}
)";

// Uses the same attribute locations as the lit shader, so one vertex array per mesh serves both
// passes.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The shadow framebuffer has no colour buffer, so this output is dropped and only depth is kept.
const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Plain GL names without a destructor, so copies are harmless; Gpu frees those held in its map.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

}  // namespace

// Must be destroyed while its GL context is current, since the destructor deletes GL objects.
struct SceneRenderer::Gpu {
    ShaderProgram lit;
    ShaderProgram depth;
    GLuint instanceBuffer = 0;
    // In bytes, not instances.
    size_t instanceCapacity = 0;
    GLuint shadowTexture = 0;
    GLuint shadowFbo = 0;
    GLuint iconTexture = 0;
    // Starts at a value the library's count is not expected to have, so that the first UploadIcons
    // does upload.
    uint64_t iconVersion = static_cast<uint64_t>(-1);
    // Layers the texture has storage for; 0 makes the first upload allocate.
    int iconLayers = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes;
    struct {
        GLint viewProj, lightViewProj, lightDir, lightColor, sky, ground, eye, pool, texel, shadow,
            icons;
    } u{};
    GLint depthLightViewProj = -1;

    // GL ignores the name 0 when deleting, so this also works after an Init that stopped halfway.
    ~Gpu() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTexture);
        glDeleteTextures(1, &iconTexture);
    }

    // Uploads a mesh on first use and returns the stored copy from then on, so later changes to
    // its MeshData are not picked up. Returns null for an id the library does not know; that is
    // not remembered, so the next call asks again. The pointer survives later insertions, as
    // unordered_map does not move its elements. Binds other vertex arrays and buffers, so callers
    // bind theirs afterwards.
    const GpuMesh* Mesh(MeshId id) {
        auto it = meshes.find(id.value);
        if (it != meshes.end())
            return &it->second;
        const MeshData* data = MeshLibrary::Main().Get(id);
        if (!data)
            return nullptr;
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                     data->vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, part)));
        glGenBuffers(1, &m.ibo);
        // The vertex array records this binding, so it must be bound now; drawing later needs only
        // the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                     data->indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data->indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // A divisor of 1 makes these attributes step once per instance instead of once per vertex.
        // Their pointers are left unset here, because BindInstances sets them before each draw.
        for (GLuint a = 4; a <= 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return &meshes.emplace(id.value, m).first->second;
    }

    // Points the mesh's instance attributes at a batch's first instance.
    void BindInstances(uint32_t first) {
        // GL 3.3 has no draw call with a base instance, so the batch's start goes into the
        // attribute offsets instead. The pointers belong to the bound vertex array, so the mesh's
        // must be bound first. Attribute 4 + a starts a * 16 bytes into an instance: location 8,
        // the base colour, is at byte 64.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(InstanceData);
        const size_t base = first * sizeof(InstanceData);
        for (GLuint a = 0; a < 9; ++a)
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
    }

    // Does nothing while the library's version is unchanged, so calling it each frame is cheap. A
    // new version sends all layers again, not just the changed ones.
    void UploadIcons() {
        IconLibrary& icons = IconLibrary::Main();
        if (icons.version() == iconVersion)
            return;
        iconVersion = icons.version();
        // An empty library still gets one layer, so the texture has storage to bind.
        const int layers = std::max(1, icons.LayerCount());
        const int size = IconLibrary::kLayerSize;
        glBindTexture(GL_TEXTURE_2D_ARRAY, iconTexture);
        // Storage is made anew only when the layer count changes; otherwise the new pixels
        // overwrite the old in place.
        if (layers != iconLayers) {
            glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, layers, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            iconLayers = layers;
        }
        for (int i = 0; i < icons.LayerCount(); ++i)
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, size, size, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, icons.Layer(i).Pixels().data());
        // The minifying filter reads the smaller levels, which would otherwise be missing or still
        // show the old icons.
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    }
};

SceneRenderer::SceneRenderer() : gpu_(std::make_unique<Gpu>()) {}
SceneRenderer::~SceneRenderer() = default;

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create(GlslDialect dialect) {
    // The constructor is private, which rules out make_unique. If Init fails, the destructor
    // releases what it had made so far.
    std::unique_ptr<SceneRenderer> r(new SceneRenderer());
    if (Status s = r->Init(dialect); !s)
        return s.error();
    return r;
}

// Builds both programs first, so a shader error returns before any buffer or texture is made.
// Leaves framebuffer 0 bound once the shadow target has been set up.
Status SceneRenderer::Init(GlslDialect dialect) {
    auto lit = ShaderProgram::Build("scene", kVertex, kFragment, dialect);
    if (!lit)
        return lit.error();
    auto depth = ShaderProgram::Build("shadow", kShadowVertex, kShadowFragment, dialect);
    if (!depth)
        return depth.error();
    Gpu& g = *gpu_;
    g.lit = std::move(lit).value();
    g.depth = std::move(depth).value();
    g.u.viewProj = g.lit.Uniform("uViewProj");
    g.u.lightViewProj = g.lit.Uniform("uLightViewProj");
    g.u.lightDir = g.lit.Uniform("uLightDir");
    g.u.lightColor = g.lit.Uniform("uLightColor");
    g.u.sky = g.lit.Uniform("uSky");
    g.u.ground = g.lit.Uniform("uGround");
    g.u.eye = g.lit.Uniform("uEye");
    g.u.pool = g.lit.Uniform("uPool");
    g.u.texel = g.lit.Uniform("uTexel");
    g.u.shadow = g.lit.Uniform("uShadow");
    g.u.icons = g.lit.Uniform("uIcons");
    g.depthLightViewProj = g.depth.Uniform("uLightViewProj");

    glGenBuffers(1, &g.instanceBuffer);

    glGenTextures(1, &g.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes sampler2DShadow return the comparison, not the depth: 1 where the fragment is no
    // farther from the light than the stored depth. With linear filtering the results of
    // neighbouring texels are blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // 3.3 may otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Read before framebuffer 0 is bound again, since the check applies to whichever is bound.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return Error{"the shadow map framebuffer is incomplete"};

    glGenTextures(1, &g.iconTexture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, g.iconTexture);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.UploadIcons();
    return Status::Ok();
}

// Expects colour and depth of framebuffer 0 to be cleared already, as it clears only the shadow
// map. The shadow pass needs the viewport's height to choose levels of detail for both passes.
void SceneRenderer::Render(const SceneView& view, const int viewport[4], RenderStats& stats) {
    RenderShadowMap(view, viewport[3], stats);
    Gpu& g = *gpu_;
    const glm::mat4 lightViewProj = LightViewProj();

    // Lit pass. The scene's view mirrors GL's (left-handed world), so the
    // faces that look at the camera are wound clockwise on screen.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    g.lit.Use();
    // Matrices apply from right to left: world to eye first, then eye to clip space.
    const glm::mat4 viewProj = view.projection * view.view;
    glUniformMatrix4fv(g.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(g.u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(g.u.lightDir, 1, glm::value_ptr(kLightDir));
    glUniform3fv(g.u.lightColor, 1, glm::value_ptr(kLightColor));
    glUniform3fv(g.u.sky, 1, glm::value_ptr(kSkyColor));
    glUniform3fv(g.u.ground, 1, glm::value_ptr(kGroundColor));
    glUniform3fv(g.u.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(g.u.pool, 1, glm::value_ptr(kPoolCentre));
    glUniform1f(g.u.texel, 1.f / kShadowSize);
    // The sampler uniforms take texture unit numbers, not texture names: shadow map on unit 0,
    // icons on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
    glUniform1i(g.u.shadow, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, g.iconTexture);
    glUniform1i(g.u.icons, 1);
    // Batches that cast no shadow are drawn here too, and with their own meshes rather than the
    // shadow proxies.
    for (const InstanceBatch& b : batcher_.batches()) {
        const GpuMesh* m = g.Mesh(b.mesh);
        if (!m)
            continue;
        glBindVertexArray(m->vao);
        g.BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.sceneDrawCalls;
        stats.instances += static_cast<int>(b.count);
        // Widened before multiplying, so a large mesh with many instances does not overflow 32
        // bits.
        stats.triangles += static_cast<int64_t>(m->indexCount / 3) * b.count;
    }
    glBindVertexArray(0);
    // Later passes start with culling off and texture unit 0 active; depth test and depth writes
    // stay on.
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
}

// Depends on constants only, so both passes of a frame get the same matrix.
glm::mat4 SceneRenderer::LightViewProj() {
    // Steps back against the light by two radii, 25 units. With the far plane at 50 the centre
    // lies about halfway in depth, and the sphere of radius 12.5 around it, at depths 12.5 to
    // 37.5, fits between the planes.
    const glm::vec3 lightEye = kShadowCentre - kLightDir * (kShadowRadius * 2.f);
    // lookAt breaks down when up is parallel to the view direction. The present light has a y of
    // about -0.77, so the y axis is used; a nearly vertical light would switch to z.
    const glm::vec3 up = std::abs(kLightDir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(lightEye, kShadowCentre, up);
    const glm::mat4 lightProj = glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius,
                                           kShadowRadius, 0.1f, kShadowRadius * 4.f);
    return lightProj * lightView;
}

// Prepares the frame for both passes, then draws the depth pass. The batches and the instance
// buffer must stay as they are until Render has finished the lit pass.
void SceneRenderer::RenderShadowMap(const SceneView& view, int viewportHeight, RenderStats& stats) {
    Gpu& g = *gpu_;
    batcher_.Clear();
    batcher_.AddActiveRenderables();
    // A perspective projection's [1][1] is 1 / tan(fov / 2): half the
    // viewport's height spans that many units at distance one. An
    // orthographic one draws everything at full detail.
    const bool perspective = view.projection[2][3] != 0.f;
    // The second value is pixels per unit at distance one. With a 60 degree field of view and a
    // viewport 1000 high it is 1.732 * 0.5 * 1000 = 866, so one unit at distance 10 covers about
    // 87 pixels.
    batcher_.Build(
        {view.eye,
         perspective ? view.projection[1][1] * 0.5f * static_cast<float>(viewportHeight) : 0.f});
    g.UploadIcons();

    const auto& instances = batcher_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    // Counts at least one instance, so the buffer has storage even when nothing is active.
    const size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(InstanceData);
    // Grows to twice the need and never shrinks: 1000 instances reserve room for 2000, so a slowly
    // growing scene does not reallocate each frame. The buffer keeps its name, so the vertex
    // arrays remain valid.
    if (bytes > g.instanceCapacity) {
        g.instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                        instances.data());

    // Depth only. Meshes of their own are drawn both sides, so thin coins
    // and open walls cast; closed proxies only with their faces turned from
    // the light, so a proxy standing a little proud of its mesh never shades
    // the mesh's lit side. The light's view is not mirrored: faces towards
    // the light are wound counter-clockwise.
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Needs the depth mask set above, and a scissor test that is off, or part of the old map would
    // remain.
    glClear(GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glDisable(GL_CULL_FACE);
    // Mirrors GL's culling switch, which was just turned off; the two must start out equal, as
    // `draw` changes GL only when this flag changes.
    bool culling = false;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more so on steep surfaces, so that lit faces do
    // not shadow themselves. The shader's own bias comes on top.
    glPolygonOffset(1.5f, 2.f);
    g.depth.Use();
    const glm::mat4 lightViewProj = LightViewProj();
    glUniformMatrix4fv(g.depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const MeshLibrary& library = MeshLibrary::Main();
    // Counted apart from stats.triangles, which covers the lit pass alone.
    shadowTriangles_ = 0;
    // Draws `count` instances from `first` on with one mesh, and skips a mesh that cannot be found
    // without counting it.
    auto draw = [&](MeshId drawn, uint32_t first, uint32_t count) {
        const GpuMesh* m = g.Mesh(drawn);
        if (!m)
            return;
        const bool proxy = library.IsShadowProxy(drawn);
        if (proxy != culling) {
            culling = proxy;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(m->vao);
        g.BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.shadowDrawCalls;
        shadowTriangles_ += static_cast<int64_t>(m->indexCount / 3) * count;
    };
    // A mesh's levels of detail share its proxy and lie next to each other
    // in the instance buffer: one call draws them all.
    MeshId run;
    uint32_t runFirst = 0, runCount = 0;
    // Extends the current run while the mesh matches and the instances follow on directly, and
    // otherwise draws it and starts another. Batches at 0 with 30 instances and at 30 with 12 that
    // share a proxy become one draw of 42. A batch without a shadow leaves a gap in the positions,
    // so the run cannot reach across it. The limit keeps a merged draw within kMaxInstances.
    for (const InstanceBatch& b : batcher_.batches()) {
        if (!b.castsShadow)
            continue;
        const MeshId drawn = library.ShadowProxy(b.mesh);
        if (run.valid() && drawn == run && b.first == runFirst + runCount &&
            runCount + b.count <= InstanceBatcher::kMaxInstances) {
            runCount += b.count;
            continue;
        }
        if (run.valid())
            draw(run, runFirst, runCount);
        run = drawn;
        runFirst = b.first;
        runCount = b.count;
    }
    // The loop draws a run only when the next one begins, so the last is still waiting here.
    if (run.valid())
        draw(run, runFirst, runCount);
    glDisable(GL_CULL_FACE);
    // Left on, the offset would shift the depths of the lit pass as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // The lit pass does not bind a framebuffer itself and relies on this.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
