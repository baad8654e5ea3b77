#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include "engine/assets/Model.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/content/Resource.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MsaaTarget.h"
#include "engine/render/ShapeMesh.h"
#include "engine/render/UiPass.h"

namespace engine {
namespace {

constexpr int ShapeCount = 6;
constexpr int ShadowSize = 1024;
// The shadow box grows in steps of this many world units, so that it keeps its size (and its
// texels stay put) while the moving casters stay inside the town.
constexpr float ShadowStep = 4;

// Lighting is per vertex (the shapes are flat-sided and small); only the shadow is looked up
// per fragment: four filtered comparisons (each blends four texels) give a soft edge a few
// texels wide instead of stair steps. The ambient term is brighter from the sky than from the
// ground, so shaded sides keep their colour and the undersides read darker.
const char* LitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uToLight;
uniform float uNormalOffset;
out float vDiffuse;
out float vSky;
out vec4 vColor;
out vec4 vLightSpace;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vDiffuse = max(dot(n, uToLight), 0.0);
    vSky = 0.5 + 0.5 * n.y;
    vColor = aColor;
    // Looked up a little off the surface: curved faces keep no speckles of their own shadow.
    vLightSpace = uLightViewProjection * vec4(world.xyz + n * uNormalOffset * (1.0 - vDiffuse * 0.5), 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* LitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform vec4 uColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
in float vDiffuse;
in float vSky;
in vec4 vColor;
in vec4 vLightSpace;
out vec4 fragColor;
void main() {
    float lit = 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (uShadows != 0 && vDiffuse > 0.0 && all(greaterThan(p, vec3(0.0))) && all(lessThan(p, vec3(1.0)))) {
        float z = p.z - mix(0.0025, 0.0008, vDiffuse);
        vec2 d = uShadowTexel * 0.9;
        lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z)));
    }
    vec4 base = uColor * vColor;
    vec3 ambient = uAmbient * mix(0.7, 1.15, vSky);
    fragColor = vec4(base.rgb * (ambient + uLightColor * vDiffuse * mix(0.25, 1.0, lit)), base.a);
}
)";

// The sky: a full-screen triangle behind everything, from the camera's background colour at
// the horizon (the bottom of the screen) to a deeper blue at the top.
const char* SkyVertex = R"(#version 300 es
out float vHeight;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vHeight = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* SkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uHorizon;
uniform vec3 uZenith;
in float vHeight;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

const char* DepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

const char* DepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* ParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* ParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

struct ParticleVertexData {
    Vec3 Position;
    Vec2 Corner;
    Vec4 Colour;
};

// The local bounds of each unit shape, for fitting the shadow map.
Vec3 HalfExtent(MeshShape shape) {
    switch (shape) {
    case MeshShape::Cylinder:
    case MeshShape::Capsule: return {0.5f, 1, 0.5f};
    case MeshShape::Plane: return {5, 0, 5};
    default: return {0.5f, 0.5f, 0.5f};
    }
}

// One uploaded triangle list (a shape or a model) in the vertex format of MeshVertex.
struct GpuMesh {
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    GLsizei Count = 0;
    Vec3 Low{0}, High{0}; // local bounds
    bool TwoSided = false;
};

GpuMesh Upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    GpuMesh m;
    glGenVertexArrays(1, &m.Vao);
    glBindVertexArray(m.Vao);
    glGenBuffers(1, &m.Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.Ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Colour)));
    m.Count = static_cast<GLsizei>(indices.size());
    return m;
}

void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.Vao);
    glDeleteBuffers(1, &m.Vbo);
    glDeleteBuffers(1, &m.Ibo);
}

struct DrawnMesh {
    const MeshRenderer* Renderer;
    const GpuMesh* Mesh;
    Mat4 Model;
};

} // namespace

struct Renderer::Gpu {
    std::array<GpuMesh, ShapeCount> Meshes{};
    // Models by resource path, uploaded on first use; a path that does not load keeps an
    // empty entry (logged once by the loader) and draws nothing.
    std::unordered_map<std::string, GpuMesh> Models;
    GLuint Lit = 0, Depth = 0, Particles = 0, Sky = 0, SkyVao = 0;
    GLuint ShadowTexture = 0, ShadowFbo = 0;
    GLuint ParticleVao = 0, ParticleVbo = 0;
    std::vector<ParticleVertexData> ParticleVertices;
    MsaaTarget Msaa;

    ~Gpu() {
        for (GpuMesh& m : Meshes) Release(m);
        for (auto& [path, m] : Models) Release(m);
        glDeleteProgram(Lit);
        glDeleteProgram(Sky);
        glDeleteVertexArrays(1, &SkyVao);
        glDeleteProgram(Depth);
        glDeleteProgram(Particles);
        glDeleteTextures(1, &ShadowTexture);
        glDeleteFramebuffers(1, &ShadowFbo);
        glDeleteVertexArrays(1, &ParticleVao);
        glDeleteBuffers(1, &ParticleVbo);
    }
};

namespace {

const GpuMesh& ModelMesh(Renderer::Gpu& gpu, const std::string& path) {
    auto found = gpu.Models.find(path);
    if (found != gpu.Models.end()) return found->second;
    GpuMesh& m = gpu.Models[path];
    if (auto model = Resources::Load<Model>(path)) {
        m = Upload(model->Vertices, model->Indices);
        m.Low = model->BoundsLow;
        m.High = model->BoundsHigh;
    }
    return m;
}

} // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Initialise() {
    gpu = std::make_unique<Gpu>();
    gpu->Lit = gl::BuildProgram("lit mesh", LitVertex, LitFragment);
    gpu->Depth = gl::BuildProgram("shadow depth", DepthVertex, DepthFragment);
    gpu->Particles = gl::BuildProgram("particle", ParticleVertex, ParticleFragment);
    gpu->Sky = gl::BuildProgram("sky", SkyVertex, SkyFragment);
    if (!gpu->Lit || !gpu->Depth || !gpu->Particles || !gpu->Sky) return false;
    glGenVertexArrays(1, &gpu->SkyVao);

    for (int i = 0; i < ShapeCount; ++i) {
        ShapeMesh shape = BuildShapeMesh(static_cast<MeshShape>(i));
        GpuMesh& m = gpu->Meshes[static_cast<size_t>(i)];
        m = Upload(shape.Vertices, shape.Indices);
        m.High = HalfExtent(static_cast<MeshShape>(i));
        m.Low = -m.High;
        m.TwoSided = static_cast<MeshShape>(i) == MeshShape::Plane;
    }

    glGenVertexArrays(1, &gpu->ParticleVao);
    glBindVertexArray(gpu->ParticleVao);
    glGenBuffers(1, &gpu->ParticleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->ParticleVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertexData), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertexData),
                          reinterpret_cast<const void*>(offsetof(ParticleVertexData, Corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertexData),
                          reinterpret_cast<const void*>(offsetof(ParticleVertexData, Colour)));
    glBindVertexArray(0);

    glGenTextures(1, &gpu->ShadowTexture);
    glBindTexture(GL_TEXTURE_2D, gpu->ShadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowSize, ShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &gpu->ShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu->ShadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("renderer: the shadow map framebuffer is incomplete");
        return false;
    }

    ui = CreateUiPass();
    if (ui && !ui->Initialise()) return false;
    if (ui && defaultFont) ui->SetDefaultFont(defaultFont);
    ready = true;
    return true;
}

void Renderer::SetDefaultFont(std::shared_ptr<TrueTypeFont> font) {
    defaultFont = std::move(font);
    if (ui) ui->SetDefaultFont(defaultFont);
}

void Renderer::Render(World& world, int width, int height, UiViewport uiViewport) {
    stats = {};
    if (!ready || width <= 0 || height <= 0) return;
    if (uiViewport.Width <= 0 || uiViewport.Height <= 0) uiViewport = {0, 0, width, height};

    Camera* camera = Camera::Main();
    Color background = camera ? camera->BackgroundColor : Color{0, 0, 0, 1};

    // What is drawn, and the light.
    std::vector<DrawnMesh> meshes;
    std::vector<const ParticleSystem*> emitters;
    const Light* light = nullptr;
    for (Node* root : world.Roots()) {
        if (!root->ActiveInHierarchy()) continue;
        for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>(false)) {
            if (!m->Enabled()) continue;
            const GpuMesh* mesh = &gpu->Meshes[static_cast<size_t>(m->Shape)];
            if (!m->ModelPath.empty()) {
                mesh = &ModelMesh(*gpu, m->ModelPath);
                if (mesh->Count == 0) continue;
            }
            meshes.push_back({m, mesh, m->GetNode().LocalToWorld()});
        }
        for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>(false)) {
            if (p->Enabled() && p->ParticleCount() > 0) emitters.push_back(p);
        }
        if (!light) {
            for (Light* l : root->GetComponentsInChildren<Light>(false)) {
                if (l->Enabled()) {
                    light = l;
                    break;
                }
            }
        }
    }

    Mat4 viewProjection(1);
    Vec3 cameraRight(1, 0, 0), cameraUp(0, 1, 0);
    if (camera) {
        Mat4 view = camera->ViewMatrix();
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        viewProjection = glm::perspectiveLH_NO(glm::radians(camera->VerticalFieldOfView(aspect)), aspect,
                                               camera->NearClipPlane, camera->FarClipPlane) *
                         view;
        cameraRight = Vec3(view[0][0], view[1][0], view[2][0]);
        cameraUp = Vec3(view[0][1], view[1][1], view[2][1]);
    }

    // Front to back: nearer shapes fill the depth buffer first and hide the fragments behind.
    if (camera) {
        Vec3 eye = camera->GetNode().Position();
        auto distance = [&](const DrawnMesh& d) { return glm::length(Vec3(d.Model[3]) - eye); };
        std::stable_sort(meshes.begin(), meshes.end(),
                         [&](const DrawnMesh& a, const DrawnMesh& b) { return distance(a) < distance(b); });
    }

    // Shadow pass: an orthographic light view around every caster of the level, whatever the
    // camera does, so the shadows' texels never swim or change size as the camera flies.
    Vec3 toLight(0, 1, 0);
    Mat4 lightViewProjection(1);
    float shadowTexel = 0, normalOffset = 0;
    bool shadows = false;
    if (light) {
        Vec3 along = glm::normalize(light->GetNode().Forward());
        toLight = -along;
        Vec3 low(1e30f), high(-1e30f);
        for (const DrawnMesh& d : meshes) {
            if (!d.Renderer->CastShadows) continue;
            Vec3 a = d.Mesh->Low, b = d.Mesh->High;
            for (int corner = 0; corner < 8; ++corner) {
                Vec3 local((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
                Vec3 p = Vec3(d.Model * Vec4(local, 1));
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
        if (glm::all(glm::lessThanEqual(low, high))) {
            // Whole steps: the box changes only when a caster leaves it.
            low = glm::floor(low / ShadowStep) * ShadowStep;
            high = glm::ceil(high / ShadowStep) * ShadowStep + Vec3(ShadowStep * 0.5f);
            Vec3 centre = (low + high) * 0.5f;
            float radius = std::max(glm::length(high - low) * 0.5f, 0.5f);
            Vec3 up = std::abs(along.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            Mat4 lightView = glm::lookAtLH(centre - along * radius * 2.0f, centre, up);
            Mat4 lightProjection = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
            lightViewProjection = lightProjection * lightView;
            shadowTexel = 1.0f / static_cast<float>(ShadowSize);
            normalOffset = 2.5f * radius * 2 / static_cast<float>(ShadowSize);
            shadows = light->Shadows;
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The shapes wind counter-clockwise around their outward normals in the world's
    // left-handed frame, which the projection shows clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, gpu->ShadowFbo);
        glViewport(0, 0, ShadowSize, ShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(gpu->Depth);
        glUniformMatrix4fv(glGetUniformLocation(gpu->Depth, "uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProjection));
        GLint model = glGetUniformLocation(gpu->Depth, "uModel");
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (const DrawnMesh& d : meshes) {
            if (!d.Renderer->CastShadows) continue;
            const GpuMesh& m = *d.Mesh;
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.Model));
            glBindVertexArray(m.Vao);
            glDrawElements(GL_TRIANGLES, m.Count, GL_UNSIGNED_INT, nullptr);
            ++stats.ShadowCasters;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The 3D passes draw multisampled where they can; the UI draws after the resolve.
    const bool multisampled = gpu->Msaa.Begin(width, height);
    glViewport(0, 0, width, height);
    glClearColor(background.R, background.G, background.B, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        // The sky, behind everything and writing no depth.
        Vec3 horizon(background.R, background.G, background.B);
        Vec3 zenith = horizon * Vec3(0.55f, 0.7f, 0.95f);
        glDepthMask(GL_FALSE);
        glUseProgram(gpu->Sky);
        glUniform3fv(glGetUniformLocation(gpu->Sky, "uHorizon"), 1, glm::value_ptr(horizon));
        glUniform3fv(glGetUniformLocation(gpu->Sky, "uZenith"), 1, glm::value_ptr(zenith));
        glBindVertexArray(gpu->SkyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);

        // Opaque meshes.
        glUseProgram(gpu->Lit);
        glUniformMatrix4fv(glGetUniformLocation(gpu->Lit, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(glGetUniformLocation(gpu->Lit, "uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProjection));
        Vec3 lightColour = light ? Vec3(light->LightColor.R, light->LightColor.G, light->LightColor.B) * light->Intensity
                                 : Vec3(0);
        Vec3 ambient = light ? Vec3(light->Ambient.R, light->Ambient.G, light->Ambient.B) : Vec3(1);
        glUniform3fv(glGetUniformLocation(gpu->Lit, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(glGetUniformLocation(gpu->Lit, "uLightColor"), 1, glm::value_ptr(lightColour));
        glUniform3fv(glGetUniformLocation(gpu->Lit, "uAmbient"), 1, glm::value_ptr(ambient));
        glUniform1i(glGetUniformLocation(gpu->Lit, "uShadows"), shadows ? 1 : 0);
        glUniform2f(glGetUniformLocation(gpu->Lit, "uShadowTexel"), shadowTexel, shadowTexel);
        glUniform1f(glGetUniformLocation(gpu->Lit, "uNormalOffset"), normalOffset);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu->ShadowTexture);
        glUniform1i(glGetUniformLocation(gpu->Lit, "uShadowMap"), 0);
        GLint model = glGetUniformLocation(gpu->Lit, "uModel");
        GLint normalMatrix = glGetUniformLocation(gpu->Lit, "uNormalMatrix");
        GLint colour = glGetUniformLocation(gpu->Lit, "uColor");
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (const DrawnMesh& d : meshes) {
            const GpuMesh& m = *d.Mesh;
            glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.Model)));
            Color c = d.Renderer->BaseColor;
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.Model));
            glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(colour, c.R, c.G, c.B, c.A);
            // A mirrored node turns its faces inside out; planes are seen from both sides.
            bool mirrored = glm::determinant(glm::mat3(d.Model)) < 0;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
            if (m.TwoSided) glDisable(GL_CULL_FACE);
            glBindVertexArray(m.Vao);
            glDrawElements(GL_TRIANGLES, m.Count, GL_UNSIGNED_INT, nullptr);
            if (m.TwoSided) glEnable(GL_CULL_FACE);
            ++stats.Meshes;
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CW);

        // Particles: blended billboards that do not write depth.
        std::vector<ParticleVertexData>& v = gpu->ParticleVertices;
        v.clear();
        for (const ParticleSystem* system : emitters) {
            for (const Particle& p : system->Particles()) {
                float half = p.Size * 0.5f;
                float fade = p.Lifetime > 0 ? std::clamp(1.0f - p.Age / p.Lifetime, 0.0f, 1.0f) : 1.0f;
                Vec4 c(p.Tint.R, p.Tint.G, p.Tint.B, p.Tint.A * std::min(1.0f, fade * 3));
                auto at = [&](float x, float y) {
                    v.push_back({p.Position + (cameraRight * x + cameraUp * y) * half, {x, y}, c});
                };
                at(-1, -1), at(1, -1), at(1, 1), at(-1, -1), at(1, 1), at(-1, 1);
                ++stats.Particles;
            }
        }
        if (!v.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(gpu->Particles);
            glUniformMatrix4fv(glGetUniformLocation(gpu->Particles, "uViewProjection"), 1, GL_FALSE,
                               glm::value_ptr(viewProjection));
            glBindVertexArray(gpu->ParticleVao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->ParticleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ParticleVertexData)), v.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
            glDepthMask(GL_TRUE);
        }

        if (ui) ui->DrawWorldSpace(world, viewProjection, stats);
    }
    if (multisampled) gpu->Msaa.Resolve();

    if (ui) {
        glViewport(uiViewport.X, uiViewport.Y, uiViewport.Width, uiViewport.Height);
        ui->DrawScreenSpace(world, uiViewport, stats);
        glViewport(0, 0, width, height);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

ImageData Renderer::ReadPixels(int width, int height) const {
    ImageData image;
    if (width <= 0 || height <= 0) return image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    // A framebuffer with alpha keeps what the shaders wrote; a picture of the screen is opaque.
    for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
    // GL's rows start at the bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = image.Pixels.data() + static_cast<size_t>(y) * row;
        unsigned char* b = image.Pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return image;
}

bool WritePng(const ImageData& image, const std::string& file) {
    if (!image || !stbi_write_png(file.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4)) {
        Log::Error(file + ": the screenshot could not be written");
        return false;
    }
    return true;
}

} // namespace engine
