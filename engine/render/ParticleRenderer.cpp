/*
 * Steps the active emitters and draws their particles as instanced quads that face the camera.
 * RenderCurrent holds one renderer for the process, builds it on first use and again when the GL
 * context has changed, then calls Render. Render advances the simulation once per frame, turns
 * particles into instances in two lists by blend mode, sorts the alpha list by distance, uploads
 * both in one buffer and draws them with at most two calls. The scene's depth must already be in
 * the framebuffer if it is to hide sprites.
 */
#include "engine/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A long hitch must not fling particles across the board in one step.
constexpr float kMaxStep = 0.1f;

const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iAxis;
layout(location = 4) in float iShape;
uniform mat4 uParticleView;
uniform mat4 uParticleProj;
out vec2 vUv;
out vec4 vColor;
out float vAspect;
flat out int vShape;
void main() {
    vec4 c = uParticleView * vec4(iPosSize.xyz, 1.0);
    float hw = 0.5 * iPosSize.w;
    int shape = int(iShape + 0.5);
    vec3 ax = mat3(uParticleView) * iAxis.xyz;
    float len = length(ax.xy);
    vec2 offset;
    float aspect = 1.0;
    if (shape == 3 && len > 1e-5) {
        // A streak trails behind its particle along the projected velocity.
        vec2 d = ax.xy / len;
        vec2 n = vec2(-d.y, d.x);
        float halfLen = hw + 0.5 * len;
        aspect = halfLen / max(hw, 1e-5);
        c.xy -= 0.5 * ax.xy;
        offset = d * (aCorner.x * halfLen) + n * (aCorner.y * hw);
    } else {
        float s = sin(iAxis.w);
        float k = cos(iAxis.w);
        offset = mat2(k, s, -s, k) * aCorner * hw;
    }
    c.xy += offset;
    vUv = aCorner;
    vColor = iColor;
    vAspect = aspect;
    vShape = shape;
    gl_Position = uParticleProj * c;
}
)";

// The shape numbers follow the order of ParticleShape, with streaks in the last branch, so a new
// shape needs a change here as well. Each mask reaches zero at the quad's edge, so no square
// outline shows. The aspect undoes the streak's stretch: at 3, the scaled x spans -3 to 3 and
// distance counts from 2 on, which rounds the ends. Colour leaves multiplied by alpha, as both
// blend functions in Render expect.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAspect;
flat in int vShape;
out vec4 fragColor;
void main() {
    vec2 p = vUv;
    float r = length(p);
    float a;
    float hot = 0.0;
    if (vShape == 0) {
        a = exp(-r * r * 3.2) * (1.0 - smoothstep(0.6, 1.0, r));
    } else if (vShape == 1) {
        vec2 q = abs(p);
        float rays = exp(-q.x * 16.0 - q.y * 2.8) + exp(-q.y * 16.0 - q.x * 2.8);
        vec2 dg = abs(vec2(p.x + p.y, p.x - p.y)) * 0.70710678;
        float diag = 0.35 * (exp(-dg.x * 18.0 - dg.y * 6.0) + exp(-dg.y * 18.0 - dg.x * 6.0));
        hot = exp(-r * r * 22.0);
        a = min(rays + diag + hot, 1.0) * (1.0 - smoothstep(0.8, 1.0, r));
    } else if (vShape == 2) {
        float d = (r - 0.8) / 0.085;
        a = exp(-d * d) + 0.12 * smoothstep(0.2, 0.8, r) * (1.0 - smoothstep(0.8, 0.95, r));
        a *= 1.0 - smoothstep(0.93, 1.0, r);
    } else {
        float x = abs(p.x * vAspect);
        float ex = max(x - (vAspect - 1.0), 0.0);
        float d = length(vec2(ex, p.y));
        a = 1.0 - smoothstep(0.45, 1.0, d);
        a *= 0.25 + 0.75 * clamp(0.5 + 0.5 * p.x, 0.0, 1.0);
        hot = exp(-d * d * 6.0) * clamp(p.x * 0.5 + 0.5, 0.0, 1.0);
    }
    float alpha = clamp(vColor.a * a, 0.0, 1.0);
    if (alpha < 0.003) discard;
    vec3 rgb = mix(vColor.rgb, vec3(1.0), 0.6 * hot);
    fragColor = vec4(rgb * alpha, alpha);
}
)";

// Copied byte for byte into the vertex buffer, so a changed field needs BindInstances and the
// shader's layout changed with it. The shape travels as a float, which the shader rounds back to
// an integer.
struct Instance {
    glm::vec4 posSize;
    glm::vec4 color;
    glm::vec4 axis;
    float shape;
};

struct Shared {
    ParticleRenderer* renderer = nullptr;
    bool failed = false;
    int64_t steppedFrame = -1;
};

Shared& TheShared() {
    static auto* shared = new Shared();
    return *shared;
}

// Halfway through life gives 0.75, so a size going from 0.2 to 1 is already 0.8.
float EaseOut(float t) {
    return 1.f - (1.f - t) * (1.f - t);
}

// Programs of contexts that are gone: kept, never deleted, since their names
// may now be someone else's.
std::vector<ShaderProgram>& Abandoned() {
    static auto* programs = new std::vector<ShaderProgram>();
    return *programs;
}

}  // namespace

// The lists stay here between frames to keep their memory. Capacity counts bytes, not instances.
struct ParticleRenderer::Gpu {
    ShaderProgram program;
    GLint view = -1;
    GLint proj = -1;
    GLuint vao = 0;
    GLuint quad = 0;
    GLuint instances = 0;
    size_t capacity = 0;
    // False once the context these names belong to is gone.
    bool live = true;
    std::vector<Instance> alpha;
    std::vector<Instance> additive;
    std::vector<float> depth;
    std::vector<uint32_t> order;

    ~Gpu() {
        if (!live)
            return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &quad);
        glDeleteBuffers(1, &instances);
    }

    // Points the instance attributes at instance `first` of the buffer.
    void BindInstances(size_t first) {
        // The attribute pointers take the buffer bound at this moment and are stored in the bound
        // vertex array, so that array must be bound first. The byte offset stands in for a base
        // instance: after 10 alpha sprites the additive draw starts at 10 * sizeof(Instance).
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        const GLsizei stride = sizeof(Instance);
        const size_t base = first * sizeof(Instance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, posSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, axis)));
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, shape)));
    }
};

ParticleRenderer::ParticleRenderer() : gpu_(std::make_unique<Gpu>()) {}
ParticleRenderer::~ParticleRenderer() = default;

Result<std::unique_ptr<ParticleRenderer>> ParticleRenderer::Create(GlslDialect dialect) {
    std::unique_ptr<ParticleRenderer> r(new ParticleRenderer());
    if (Status s = r->Init(dialect); !s)
        return s.error();
    return r;
}

// An error returns before the buffers and vertex array are made; their names are then still 0,
// which the glDelete calls in ~Gpu ignore.
Status ParticleRenderer::Init(GlslDialect dialect) {
    auto program = ShaderProgram::Build("particles", kVertex, kFragment, dialect);
    if (!program)
        return program.error();
    Gpu& g = *gpu_;
    g.program = std::move(program).value();
    g.view = g.program.Uniform("uParticleView");
    g.proj = g.program.Uniform("uParticleProj");

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    const float corners[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glGenBuffers(1, &g.quad);
    glBindBuffer(GL_ARRAY_BUFFER, g.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &g.instances);
    // These advance once per instance, while attribute 0 advances per vertex. Their pointers are
    // left to BindInstances, which runs before each draw.
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return Status::Ok();
}

// A missing uniform has location -1, so the last test keeps two -1 values from passing as a match.
bool ParticleRenderer::OwnsCurrentContext() const {
    const GLuint id = gpu_->program.id();
    // A program of that name with this renderer's uniforms can only be the
    // one it built: a new context hands out names from the start again.
    return id != 0 && glIsProgram(id) == GL_TRUE &&
           glGetUniformLocation(id, "uParticleView") == gpu_->view && gpu_->view >= 0;
}

void ParticleRenderer::StepAll(float dt) {
    for (ParticleEmitter* e : ParticleEmitter::Active())
        e->Simulate(dt);
}

void ParticleRenderer::Render(const SceneView& view, const int viewport[4], RenderStats& stats) {
    Shared& shared = TheShared();
    const int64_t frame = Time::FrameCount();
    // Later views in the same frame pass 0, so a second view does not double the speed; pending
    // bursts still come out at 0.
    const float dt = frame != shared.steppedFrame ? std::min(Time::DeltaTime(), kMaxStep) : 0.f;
    shared.steppedFrame = frame;
    StepAll(dt);

    Gpu& g = *gpu_;
    g.alpha.clear();
    g.additive.clear();
    g.depth.clear();
    for (const ParticleEmitter* e : ParticleEmitter::Active()) {
        if (e->Count() == 0)
            continue;
        const ParticleSettings& s = e->settings;
        const bool local = s.space == ParticleSpace::Local;
        const glm::mat4& m = e->transform()->localToWorldMatrix();
        std::vector<Instance>& out = s.blend == ParticleBlend::Alpha ? g.alpha : g.additive;
        const bool streak = s.shape == ParticleShape::Streak;
        for (const Particle& p : e->particles()) {
            const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
            glm::vec4 color = (s.startColor + (s.endColor - s.startColor) * t) * p.tint;
            if (s.fadeIn > 0.f && p.age < s.fadeIn)
                color.a *= p.age / s.fadeIn;
            if (color.a <= 0.002f)
                continue;
            const float size = (s.startSize + (s.endSize - s.startSize) * EaseOut(t)) * p.sizeScale;
            if (size <= 0.f)
                continue;
            glm::vec3 pos = p.position;
            glm::vec3 axis = streak ? p.velocity * s.streakTime : glm::vec3(0.f);
            // w is 1 for the position and 0 for the axis, so the object's translation leaves the
            // axis alone. Size is not scaled by the matrix.
            if (local) {
                pos = glm::vec3(m * glm::vec4(pos, 1.f));
                axis = glm::vec3(m * glm::vec4(axis, 0.f));
            }
            Instance inst;
            inst.posSize = glm::vec4(pos, size);
            inst.color = glm::clamp(color, glm::vec4(0.f), glm::vec4(1.f));
            inst.axis = glm::vec4(axis, p.angle);
            inst.shape = static_cast<float>(s.shape);
            // Pushed after the skips above, together with the instance, so depth[i] belongs to
            // alpha[i]. Squared distance sorts like distance.
            if (&out == &g.alpha) {
                const glm::vec3 d = pos - view.eye;
                g.depth.push_back(glm::dot(d, d));
            }
            out.push_back(inst);
        }
    }
    const size_t total = g.alpha.size() + g.additive.size();
    stats.particles += static_cast<int>(total);
    if (total == 0)
        return;

    // Alpha-blended sprites go back to front; additive ones need no order.
    if (g.alpha.size() > 1) {
        g.order.resize(g.alpha.size());
        for (uint32_t i = 0; i < g.order.size(); ++i)
            g.order[i] = i;
        std::sort(g.order.begin(), g.order.end(),
                  [&](uint32_t a, uint32_t b) { return g.depth[a] > g.depth[b]; });
        std::vector<Instance> sorted;
        sorted.reserve(g.alpha.size());
        for (uint32_t i : g.order)
            sorted.push_back(g.alpha[i]);
        g.alpha.swap(sorted);
    }
    g.alpha.insert(g.alpha.end(), g.additive.begin(), g.additive.end());
    // Taken from total because the alpha list has just grown: 3 alpha and 5 additive sprites give
    // 8 - 5 = 3.
    const size_t alphaCount = total - g.additive.size();

    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    const size_t bytes = total * sizeof(Instance);
    if (bytes > g.capacity) {
        g.capacity = std::max(bytes, g.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.alpha.data());

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Sprites are tested against the scene's depth but write none, or a near one would cut holes
    // in those drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    g.program.Use();
    glUniformMatrix4fv(g.view, 1, GL_FALSE, glm::value_ptr(view.view));
    glUniformMatrix4fv(g.proj, 1, GL_FALSE, glm::value_ptr(view.projection));
    glBindVertexArray(g.vao);
    // The framebuffer's alpha is left as the scene wrote it.
    if (alphaCount > 0) {
        // Colour is already multiplied by alpha, hence GL_ONE: white at alpha 0.25 over 0.8 gives
        // 0.25 + 0.8 * 0.75 = 0.85.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        g.BindInstances(0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(alphaCount));
        ++stats.particleDrawCalls;
        ++stats.sceneDrawCalls;
    }
    if (total > alphaCount) {
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        g.BindInstances(alphaCount);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(total - alphaCount));
        ++stats.particleDrawCalls;
        ++stats.sceneDrawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    // Depth writes must come back on, since glClear leaves depth untouched while the mask is off.
    // Culling stays off and depth testing on at return.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void ParticleRenderer::RenderCurrent(GlslDialect dialect, const SceneView& view,
                                     const int viewport[4], RenderStats& stats) {
    Shared& shared = TheShared();
    // One failed build ends drawing for the process, which avoids a new attempt and log line per
    // frame; emitters are then not stepped here either.
    if (shared.failed)
        return;
    if (shared.renderer && !shared.renderer->OwnsCurrentContext()) {
        // The order matters: clearing live stops ~Gpu from deleting names in the new context, and
        // the program is moved out before the delete because ~Gpu would otherwise destroy it as a
        // member.
        Gpu& old = *shared.renderer->gpu_;
        old.live = false;
        Abandoned().push_back(std::move(old.program));
        delete shared.renderer;
        shared.renderer = nullptr;
    }
    if (!shared.renderer) {
        auto made = Create(dialect);
        if (!made) {
            Log::Error("particles are not drawn: " + made.error().message);
            shared.failed = true;
            return;
        }
        // Kept for the process: its GL objects go with the context.
        shared.renderer = std::move(made).value().release();
    }
    shared.renderer->Render(view, viewport, stats);
}

}  // namespace engine
