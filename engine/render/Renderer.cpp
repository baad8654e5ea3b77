#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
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
#include "engine/render/GlState.h"
#include "engine/render/DirtyRects.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/ShapeMesh.h"
#include "engine/render/UiPass.h"

namespace engine {
namespace {

constexpr int ShapeCount = 6;
constexpr int ShadowSize = 1024;
// The shadow box grows in steps of this many world units, so that it keeps its size (and its
// texels stay put) while the moving casters stay inside the town.
constexpr float ShadowStep = 4;
// A batch's run of seen pieces in a redrawn place ends where more indices than this follow
// unseen (one more draw call against the vertices and clipping of the indices it skips):
// level 1 under llvmpipe costs about the same with gaps of 300 to 1,200, 5% less than with
// one run a batch; the larger gaps make fewer draw calls.
constexpr int RunGap = 900;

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

// The sky: a quad behind everything for each place drawn (one draw for them all), from the
// camera's background colour at the horizon (the bottom of the screen) to a deeper blue at
// the top. The height comes from the pixel's row, so a place shades exactly as the whole
// frame does.
const char* SkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 1.0, 1.0); }
)";

const char* SkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform highp float uRowScale;
out vec4 fragColor;
void main() {
    highp float height = gl_FragCoord.y * uRowScale;
    fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 1.0, height)), 1.0);
}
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

// Fills a mesh's buffers again (made on first use), for the batches and the moving meshes.
void Fill(GpuMesh& m, const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    if (!m.Vao) {
        m = Upload(vertices, indices);
        return;
    }
    glBindVertexArray(m.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_DYNAMIC_DRAW);
    m.Count = static_cast<GLsizei>(indices.size());
}

void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.Vao);
    glDeleteBuffers(1, &m.Vbo);
    glDeleteBuffers(1, &m.Ibo);
}

// What a kept picture depends on besides the meshes that move (and those that join or leave a
// batch): when any of it changes, the next frame draws the whole picture.
struct SceneKey {
    Mat4 View{0}, Light{0};
    Vec4 ToLight{0}, LightColour{0}, Ambient{0}, Background{0};
    int Width = 0, Height = 0;
    bool operator==(const SceneKey&) const = default;
};

// A moving shadow caster's place in the shadow map this frame.
struct CasterPlace {
    std::uint64_t Id = 0;
    bool Moved = false;
    ScreenRect Place;
};

struct DrawnMesh {
    const MeshRenderer* Renderer;
    const GpuMesh* Mesh;
    Mat4 Model;
};

} // namespace

struct Renderer::Gpu {
    std::array<GpuMesh, ShapeCount> Meshes{};
    // Models by resource path, uploaded when the plain path first draws them; a path that does
    // not load keeps an empty entry (logged once by the loader) and draws nothing.
    std::unordered_map<std::string, GpuMesh> Models;
    // The triangles on the CPU, which merging bakes: the shapes, and the models by path (none
    // for a path that does not load).
    std::array<ShapeMesh, ShapeCount> ShapeData{};
    std::unordered_map<std::string, std::shared_ptr<Model>> ModelData;
    // Uniform locations, looked up once when the programs are linked.
    struct {
        GLint Model = -1, NormalMatrix = -1, ViewProjection = -1, LightViewProjection = -1, ToLight = -1, Color = -1,
              LightColor = -1, Ambient = -1, Shadows = -1, ShadowTexel = -1, ShadowMap = -1, NormalOffset = -1;
    } LitAt;
    GLint DepthModel = -1, DepthLightViewProjection = -1, SkyHorizon = -1, SkyZenith = -1, SkyRowScale = -1, ParticleViewProjection = -1;
    // What merging draws: each batch's GPU copy (with the version it holds), and the meshes
    // that move, baked again every frame into one stream.
    std::unique_ptr<MeshBatches> Batches;
    std::vector<GpuMesh> BatchMeshes;
    std::vector<std::uint64_t> BatchVersions;
    GpuMesh Stream;
    std::vector<MeshVertex> StreamVertices;
    std::vector<std::uint32_t> StreamIndices;
    gl::PendingPrograms Programs; // from StartPrograms until Initialise
    GLuint Lit = 0, Depth = 0, Particles = 0, Sky = 0, SkyVao = 0, SkyVbo = 0;
    std::vector<Vec2> SkyCorners;
    std::vector<std::pair<int, int>> Runs; // the index runs a batch draws in a place
    GLuint ShadowTexture = 0, ShadowFbo = 0;
    // The static batches' shadow, drawn again only when they or the light's box change; each
    // frame starts the shadow map from a copy of it and adds the moving casters.
    GLuint StaticShadowTexture = 0, StaticShadowFbo = 0;
    Mat4 StaticShadowView{0};
    // Each batch's version and its casters' box when the static shadow last drew it.
    std::vector<std::uint64_t> ShadowVersions;
    std::vector<std::optional<WorldBox>> ShadowBoxes;
    // The shadow map's copy of the static shadow: stale where the static shadow was drawn
    // again, and where moving casters were drawn over it.
    std::vector<ScreenRect> ShadowStale;
    // The moving casters drawn into the shadow map, by renderer, and where.
    std::unordered_map<std::uint64_t, ScreenRect> ShadowCasters;
    // The light's box in whole steps, and the still casters it was fitted to.
    WorldBox ShadowBox, ShadowStill;
    GLuint ParticleVao = 0, ParticleVbo = 0;
    std::vector<ParticleVertexData> ParticleVertices;
    SceneTarget Target;
    // What the kept picture was drawn with, and where its particles were.
    SceneKey LastKey;
    std::vector<ScreenRect> LastSparks;
    // The window holds the last frame's picture (it keeps its picture, and got one).
    bool WindowKept = false;

    ~Gpu() {
        for (GpuMesh& m : Meshes) Release(m);
        for (auto& [path, m] : Models) Release(m);
        for (GpuMesh& m : BatchMeshes) Release(m);
        Release(Stream);
        glDeleteProgram(Lit);
        glDeleteProgram(Sky);
        glDeleteVertexArrays(1, &SkyVao);
        glDeleteBuffers(1, &SkyVbo);
        glDeleteProgram(Depth);
        glDeleteProgram(Particles);
        glDeleteTextures(1, &ShadowTexture);
        glDeleteFramebuffers(1, &ShadowFbo);
        glDeleteTextures(1, &StaticShadowTexture);
        glDeleteFramebuffers(1, &StaticShadowFbo);
        glDeleteVertexArrays(1, &ParticleVao);
        glDeleteBuffers(1, &ParticleVbo);
    }
};

namespace {

// A model's triangles on the CPU, by path, read on first use; none when it does not load
// (logged once by the loader, and not tried again).
const Model* ModelOf(Renderer::Gpu& gpu, const std::string& path) {
    auto found = gpu.ModelData.find(path);
    if (found != gpu.ModelData.end()) return found->second.get();
    std::shared_ptr<Model> model = Resources::Load<Model>(path);
    gpu.ModelData[path] = model;
    return model.get();
}

// A model's own buffers, for the plain path only (merging bakes the triangles and never
// draws them): uploaded the first time it draws the model.
const GpuMesh& ModelMesh(Renderer::Gpu& gpu, const std::string& path) {
    auto found = gpu.Models.find(path);
    if (found != gpu.Models.end()) return found->second;
    GpuMesh& m = gpu.Models[path];
    if (const Model* model = ModelOf(gpu, path)) {
        m = Upload(model->Vertices, model->Indices);
        m.Low = model->BoundsLow;
        m.High = model->BoundsHigh;
    }
    gl::Forget();
    return m;
}

// A mesh renderer's triangles on the CPU; none when its model does not load.
MeshSource SourceOf(Renderer::Gpu& gpu, const MeshRenderer& renderer) {
    MeshSource source;
    if (renderer.ModelPath.empty()) {
        const auto shape = static_cast<size_t>(renderer.Shape);
        const GpuMesh& m = gpu.Meshes[shape];
        source = {&gpu.ShapeData[shape].Vertices, &gpu.ShapeData[shape].Indices, m.Low, m.High, m.TwoSided};
        return source;
    }
    const Model* model = ModelOf(gpu, renderer.ModelPath);
    if (!model || model->Indices.empty()) return source;
    return {&model->Vertices, &model->Indices, model->BoundsLow, model->BoundsHigh, false};
}

// A depth texture that shadow lookups compare against, and its framebuffer; false when the
// framebuffer is incomplete.
bool MakeShadowTarget(GLuint& texture, GLuint& fbo, int size) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

} // namespace


Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::StartPrograms() {
    gpu = std::make_unique<Gpu>();
    const gl::ProgramSource sources[] = {{"lit mesh", LitVertex, LitFragment},
                                         {"shadow depth", DepthVertex, DepthFragment},
                                         {"particle", ParticleVertex, ParticleFragment},
                                         {"sky", SkyVertex, SkyFragment},
                                         SceneTarget::CopySource()};
    gpu->Programs = gl::StartPrograms(sources);
}

bool Renderer::Initialise() {
    if (!gpu || gpu->Programs.Entries.empty()) StartPrograms();
    const std::vector<GLuint> programs = gl::FinishPrograms(gpu->Programs);
    gpu->Lit = programs[0];
    gpu->Depth = programs[1];
    gpu->Particles = programs[2];
    gpu->Sky = programs[3];
    gpu->Target.AdoptCopy(programs[4]);
    if (!gpu->Lit || !gpu->Depth || !gpu->Particles || !gpu->Sky) return false;
    auto& lit = gpu->LitAt;
    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    lit.Model = at(gpu->Lit, "uModel");
    lit.NormalMatrix = at(gpu->Lit, "uNormalMatrix");
    lit.ViewProjection = at(gpu->Lit, "uViewProjection");
    lit.LightViewProjection = at(gpu->Lit, "uLightViewProjection");
    lit.ToLight = at(gpu->Lit, "uToLight");
    lit.Color = at(gpu->Lit, "uColor");
    lit.LightColor = at(gpu->Lit, "uLightColor");
    lit.Ambient = at(gpu->Lit, "uAmbient");
    lit.Shadows = at(gpu->Lit, "uShadows");
    lit.ShadowTexel = at(gpu->Lit, "uShadowTexel");
    lit.ShadowMap = at(gpu->Lit, "uShadowMap");
    lit.NormalOffset = at(gpu->Lit, "uNormalOffset");
    gpu->DepthModel = at(gpu->Depth, "uModel");
    gpu->DepthLightViewProjection = at(gpu->Depth, "uLightViewProjection");
    gpu->SkyHorizon = at(gpu->Sky, "uHorizon");
    gpu->SkyZenith = at(gpu->Sky, "uZenith");
    gpu->SkyRowScale = at(gpu->Sky, "uRowScale");
    gpu->ParticleViewProjection = at(gpu->Particles, "uViewProjection");

    for (int i = 0; i < ShapeCount; ++i) {
        ShapeMesh& shape = gpu->ShapeData[static_cast<size_t>(i)];
        shape = BuildShapeMesh(static_cast<MeshShape>(i));
        GpuMesh& m = gpu->Meshes[static_cast<size_t>(i)];
        m = Upload(shape.Vertices, shape.Indices);
        m.High = HalfExtent(static_cast<MeshShape>(i));
        m.Low = -m.High;
        m.TwoSided = static_cast<MeshShape>(i) == MeshShape::Plane;
    }
    Gpu* g = gpu.get();
    gpu->Batches = std::make_unique<MeshBatches>([g](const MeshRenderer& m) { return SourceOf(*g, m); });

    glGenVertexArrays(1, &gpu->SkyVao);
    glBindVertexArray(gpu->SkyVao);
    glGenBuffers(1, &gpu->SkyVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->SkyVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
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

    // The shadow map, and the static shadow in the same depth format, so a blit copies it in.
    if (!MakeShadowTarget(gpu->ShadowTexture, gpu->ShadowFbo, ShadowSize)) {
        Log::Error("renderer: the shadow map framebuffer is incomplete");
        return false;
    }
    if (!MakeShadowTarget(gpu->StaticShadowTexture, gpu->StaticShadowFbo, ShadowSize)) {
        Log::Error("renderer: the static shadow framebuffer is incomplete");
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
    gl::BeginFrame(stats);

    Camera* camera = Camera::Main();
    Color background = camera ? camera->BackgroundColor : Color{0, 0, 0, 1};

    // What is drawn, and the light. Merging reads the meshes itself; the plain path lists them.
    const bool merging = mergeStatic;
    std::vector<DrawnMesh> meshes;
    std::vector<const ParticleSystem*> emitters;
    const Light* light = world.FindComponent<Light>();
    if (!merging) {
        for (MeshRenderer* m : *world.ActiveComponents<MeshRenderer>()) {
            if (!m->Enabled()) continue;
            const GpuMesh* mesh = &gpu->Meshes[static_cast<size_t>(m->Shape)];
            if (!m->ModelPath.empty()) {
                mesh = &ModelMesh(*gpu, m->ModelPath);
                if (mesh->Count == 0) continue;
            }
            meshes.push_back({m, mesh, m->GetNode().LocalToWorld()});
        }
    }
    for (ParticleSystem* p : *world.ActiveComponents<ParticleSystem>()) {
        if (p->Enabled() && p->ParticleCount() > 0) emitters.push_back(p);
    }
    MeshBatches& batches = *gpu->Batches;
    if (merging) {
        batches.Merging = true;
        batches.Gather(world);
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
    const Vec3 eye = camera ? camera->GetNode().Position() : Vec3(0);
    if (camera) {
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
    WorldBox scene; // every mesh, for the ground under the shadows
    float ground = 0;
    if (light) {
        Vec3 along = glm::normalize(light->GetNode().Forward());
        toLight = -along;
        WorldBox casters;
        bool keepBox = false;
        if (merging) {
            for (const StaticBatch& b : batches.Batches()) casters.Add(b.CasterBox);
            WorldBox still = casters;
            for (const MeshDraw& d : batches.Moving()) {
                if (d.Renderer->CastShadows) casters.Add(d.Box);
            }
            // The box is kept while every caster stays inside it and the still ones are as
            // they were: a moving caster that reaches past a step and back (a bobbing pin
            // above the roofs) does not move every texel of the shadow map.
            const WorldBox& kept = gpu->ShadowBox;
            const bool inside = !kept.Empty() && glm::all(glm::greaterThanEqual(casters.Low, kept.Low)) &&
                                glm::all(glm::lessThanEqual(casters.High, kept.High));
            keepBox = inside && still.Low == gpu->ShadowStill.Low && still.High == gpu->ShadowStill.High;
            if (keepBox) {
                casters = kept;
            } else {
                gpu->ShadowStill = still;
                gpu->ShadowBox = {};
            }
        } else {
            for (const DrawnMesh& d : meshes) {
                if (d.Renderer->CastShadows) casters.Add(PlaceBox(d.Model, d.Mesh->Low, d.Mesh->High));
            }
        }
        Vec3 low = casters.Low, high = casters.High;
        if (glm::all(glm::lessThanEqual(low, high))) {
            // Whole steps: the box changes only when a caster leaves it.
            if (!keepBox) {
                low = glm::floor(low / ShadowStep) * ShadowStep;
                high = glm::ceil(high / ShadowStep) * ShadowStep + Vec3(ShadowStep * 0.5f);
                if (merging) gpu->ShadowBox = {low, high};
            }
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

    // Merging: what each pass draws. Batches and moving meshes out of the camera's view are
    // left out of the lit pass; casters whose shadow cannot fall into the view (or that lie
    // outside the light's box) out of the shadow pass.
    std::vector<const StaticBatch*> litBatches, shadowBatches;
    int streamOneSided = 0, streamTwoSided = 0, streamShadow = 0, litMoving = 0, castMoving = 0;
    std::vector<CasterPlace> castRects;
    std::vector<StaticBatch::Piece> streamPieces; // the moving meshes' ranges in the lit part
    std::vector<StaticBatch::Piece> castPieces;   // and in the shadow part
    if (merging) {
        const Frustum view = camera ? Frustum(viewProjection) : Frustum();
        const Frustum lightBox(lightViewProjection);
        const Vec3 along = -toLight;
        for (const StaticBatch& b : batches.Batches()) scene.Add(b.Box);
        for (const MeshDraw& d : batches.Moving()) scene.Add(d.Box);
        ground = scene.Empty() ? 0.0f : scene.Low.y;
        auto throwsIntoView = [&](const WorldBox& box) {
            return lightBox.Sees(box) && (!camera || view.Sees(ShadowRoom(box, along, ground)));
        };
        for (const StaticBatch& b : batches.Batches()) {
            if (b.Members == 0) continue;
            if (camera && view.Sees(b.Box)) litBatches.push_back(&b);
            if (shadows && b.CasterMembers > 0 && throwsIntoView(b.CasterBox)) shadowBatches.push_back(&b);
        }
        // Near to far by where each batch's patch lies, not by its members' box: a batch that
        // gains or loses a mesh keeps its place in the order, so the rest of the town draws as
        // before (where two batches' surfaces meet at one depth the later one wins).
        auto nearer = [&](const StaticBatch* a, const StaticBatch* b) {
            const float da = glm::length(a->Anchor - eye), db = glm::length(b->Anchor - eye);
            return da != db ? da < db : a < b;
        };
        std::sort(litBatches.begin(), litBatches.end(), nearer);
        // The moving meshes, baked into one stream: the lit pass's one-sided triangles, its
        // two-sided ones, then the shadow casters'.
        std::vector<const MeshDraw*> lit[2], cast;
        for (const MeshDraw& d : batches.Moving()) {
            if (camera && view.Sees(d.Box)) lit[d.Source.TwoSided ? 1 : 0].push_back(&d);
            if (shadows && d.Renderer->CastShadows && throwsIntoView(d.Box)) cast.push_back(&d);
        }
        std::vector<MeshVertex>& v = gpu->StreamVertices;
        std::vector<std::uint32_t>& i = gpu->StreamIndices;
        v.clear();
        i.clear();
        std::unordered_map<const MeshDraw*, std::pair<int, int>> litRange;
        auto bakeLit = [&](const MeshDraw& d) {
            const int first = static_cast<int>(i.size());
            Bake(d, v, i);
            const int count = static_cast<int>(i.size()) - first;
            streamPieces.push_back({first, count, d.Box});
            if (d.Renderer->CastShadows) litRange[&d] = {first, count};
        };
        for (const MeshDraw* d : lit[0]) bakeLit(*d);
        streamOneSided = static_cast<int>(i.size());
        for (const MeshDraw* d : lit[1]) bakeLit(*d);
        streamTwoSided = static_cast<int>(i.size()) - streamOneSided;
        // A caster the lit part holds already draws its triangles again (the same vertices):
        // only one out of view is baked a second time.
        for (const MeshDraw* d : cast) {
            const int first = static_cast<int>(i.size());
            if (auto it = litRange.find(d); it != litRange.end()) {
                i.resize(i.size() + static_cast<size_t>(it->second.second));
                std::copy_n(i.begin() + it->second.first, it->second.second, i.begin() + first);
            } else {
                Bake(*d, v, i);
            }
            castPieces.push_back({first, static_cast<int>(i.size()) - first, d->Box});
        }
        streamShadow = static_cast<int>(i.size()) - streamOneSided - streamTwoSided;
        litMoving = static_cast<int>(lit[0].size() + lit[1].size());
        castMoving = static_cast<int>(cast.size());
        // Where in the shadow map the moving casters are drawn (its texels, a little wider
        // for the polygon offset's reach).
        for (const MeshDraw* d : cast) {
            castRects.push_back({d->Renderer->InstanceId(), d->Moved,
                                 ProjectBox(d->Box, lightViewProjection, ShadowSize, ShadowSize, 2)});
        }
        if (!i.empty()) Fill(gpu->Stream, v, i);
        // The first frames stream the whole town (nothing is merged yet); once it is, the
        // lists give back what they no longer need.
        if (v.capacity() > 4 * v.size() + 4096) {
            v.shrink_to_fit();
            i.shrink_to_fit();
        }
        // Batches baked again since the last frame go to the GPU again.
        const auto& all = batches.Batches();
        gpu->BatchMeshes.resize(all.size());
        gpu->BatchVersions.resize(all.size(), 0);
        for (size_t b = 0; b < all.size(); ++b) {
            if (gpu->BatchVersions[b] == all[b].Version) continue;
            gpu->BatchVersions[b] = all[b].Version;
            Fill(gpu->BatchMeshes[b], all[b].Vertices, all[b].Indices);
        }
        gl::Forget();
        stats.MergedMeshes = batches.MergedCount();
    }
    auto gpuOf = [&](const StaticBatch* b) -> const GpuMesh& {
        return gpu->BatchMeshes[static_cast<size_t>(b - batches.Batches().data())];
    };

    gl::Enable(GL_DEPTH_TEST, true);
    glDepthFunc(GL_LEQUAL);
    gl::CountStateChange();
    gl::Enable(GL_CULL_FACE, false);
    // The shapes wind counter-clockwise around their outward normals in the world's
    // left-handed frame, which the projection shows clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::Enable(GL_BLEND, false);
    gl::DepthMask(true);

    GLuint shadowMap = gpu->ShadowTexture;
    if (shadows) {
        gl::BindFramebuffer(merging ? gpu->StaticShadowFbo : gpu->ShadowFbo);
        gl::Viewport(0, 0, ShadowSize, ShadowSize);
        if (!merging) glClear(GL_DEPTH_BUFFER_BIT);
        gl::UseProgram(gpu->Depth);
        gl::Uniform(gpu->DepthLightViewProjection, lightViewProjection);
        gl::Enable(GL_POLYGON_OFFSET_FILL, true);
        glPolygonOffset(1.5f, 2.0f);
        gl::CountStateChange();
        if (merging) {
            gl::Uniform(gpu->DepthModel, Mat4(1));
            // The static batches' shadow: every static caster in the light's box, whatever the
            // camera sees, so it serves any view. Drawn whole when the light's box changed,
            // else again only where a batch baked again had casters or has them now (the depth
            // left is the nearest caster's whichever batches draw, so a part equals the whole).
            const auto& all = batches.Batches();
            const auto shadowRect = [&](const WorldBox& box) {
                return ProjectBox(box, lightViewProjection, ShadowSize, ShadowSize, 2);
            };
            gpu->ShadowVersions.resize(all.size(), ~0ull);
            gpu->ShadowBoxes.resize(all.size());
            // One place a batch, where its casters were and are: not merged with the places
            // of other batches, as a box around two batches' places far apart would take in
            // the many between them.
            std::vector<ScreenRect> redo;
            for (size_t b = 0; b < all.size(); ++b) {
                if (gpu->ShadowVersions[b] == all[b].Version) continue;
                gpu->ShadowVersions[b] = all[b].Version;
                WorldBox room = gpu->ShadowBoxes[b].value_or(WorldBox{});
                gpu->ShadowBoxes[b] = all[b].CasterMembers > 0 ? std::optional(all[b].CasterBox) : std::nullopt;
                if (gpu->ShadowBoxes[b]) room.Add(*gpu->ShadowBoxes[b]);
                const ScreenRect r = room.Empty() ? ScreenRect{} : shadowRect(room);
                if (!r.Empty()) redo.push_back(r);
            }
            const ScreenRect wholeMap{0, 0, ShadowSize, ShadowSize};
            if (!keepShadows || lightViewProjection != gpu->StaticShadowView || AreaOf(redo) * 4 > wholeMap.Area()) {
                gpu->StaticShadowView = lightViewProjection;
                redo = {wholeMap};
            }
            if (!redo.empty()) {
                gl::BindFramebuffer(gpu->StaticShadowFbo);
                const bool part = redo.front() != wholeMap;
                if (part) gl::Enable(GL_SCISSOR_TEST, true);
                const Frustum lightBox(lightViewProjection);
                std::vector<std::pair<int, int>>& runs = gpu->Runs;
                for (const ScreenRect& r : redo) {
                    if (part) glScissor(r.X, r.Y, r.Width, r.Height);
                    glClear(GL_DEPTH_BUFFER_BIT);
                    // In a place, the runs of casters that reach into it.
                    const Frustum inRect = part ? Frustum(RectClip(r, lightViewProjection, ShadowSize, ShadowSize)) : lightBox;
                    for (const StaticBatch& b : all) {
                        if (b.CasterMembers == 0 || !lightBox.Sees(b.CasterBox) || !inRect.Sees(b.CasterBox)) continue;
                        if (part) {
                            PieceRanges(b.Pieces, 0, b.CasterIndices, inRect, RunGap, runs);
                        } else {
                            runs.assign(1, {0, b.CasterIndices});
                        }
                        gl::BindVertexArray(gpuOf(&b).Vao);
                        for (const auto& [from, n] : runs) gl::DrawTriangles(n, from);
                    }
                }
                if (part) gl::Enable(GL_SCISSOR_TEST, false);
                ++stats.StaticShadowRedraws;
                gpu->ShadowStale.insert(gpu->ShadowStale.end(), redo.begin(), redo.end());
                MergeRects(gpu->ShadowStale);
            }
            for (const StaticBatch* b : shadowBatches) stats.ShadowCasters += b->CasterMembers;
            if (streamShadow > 0) {
                // The shadow map is the static shadow with the moving casters drawn over it,
                // kept from frame to frame: it is copied from the static shadow again only
                // where a caster moved, came or went (where it was and where it is) or the
                // static shadow was drawn again, and there the casters that reach in are drawn.
                std::vector<ScreenRect> restore = std::move(gpu->ShadowStale);
                gpu->ShadowStale.clear();
                std::unordered_map<std::uint64_t, ScreenRect> drawn;
                for (const CasterPlace& c : castRects) {
                    auto it = gpu->ShadowCasters.find(c.Id);
                    if (it == gpu->ShadowCasters.end() || c.Moved || it->second != c.Place) {
                        restore.push_back(c.Place);
                        if (it != gpu->ShadowCasters.end()) restore.push_back(it->second);
                    }
                    if (it != gpu->ShadowCasters.end()) gpu->ShadowCasters.erase(it);
                    drawn[c.Id] = c.Place;
                }
                for (const auto& [id, place] : gpu->ShadowCasters) restore.push_back(place); // gone
                gpu->ShadowCasters = std::move(drawn);
                if (!keepShadows) restore = {wholeMap};
                MergeRects(restore);
                if (!restore.empty()) {
                    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu->StaticShadowFbo);
                    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu->ShadowFbo);
                    for (const ScreenRect& r : restore) {
                        glBlitFramebuffer(r.X, r.Y, r.X + r.Width, r.Y + r.Height, r.X, r.Y, r.X + r.Width,
                                          r.Y + r.Height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                    }
                    gl::Forget();
                    gl::CountStateChange();
                    gl::BindFramebuffer(gpu->ShadowFbo);
                    gl::UseProgram(gpu->Depth);
                    gl::Enable(GL_POLYGON_OFFSET_FILL, true);
                    gl::BindVertexArray(gpu->Stream.Vao);
                    const bool part = restore.front() != wholeMap;
                    if (part) gl::Enable(GL_SCISSOR_TEST, true);
                    std::vector<std::pair<int, int>>& runs = gpu->Runs;
                    for (const ScreenRect& r : restore) {
                        if (part) {
                            glScissor(r.X, r.Y, r.Width, r.Height);
                            const Frustum inRect(RectClip(r, lightViewProjection, ShadowSize, ShadowSize));
                            PieceRanges(castPieces, streamOneSided + streamTwoSided, streamShadow, inRect, RunGap, runs);
                        } else {
                            runs.assign(1, {streamOneSided + streamTwoSided, streamShadow});
                        }
                        for (const auto& [from, n] : runs) gl::DrawTriangles(n, from);
                    }
                    if (part) gl::Enable(GL_SCISSOR_TEST, false);
                }
                stats.ShadowCasters += castMoving;
            } else {
                shadowMap = gpu->StaticShadowTexture; // nothing moving casts: use it as it is
            }
        } else {
            for (const DrawnMesh& d : meshes) {
                if (!d.Renderer->CastShadows) continue;
                const GpuMesh& m = *d.Mesh;
                gl::Uniform(gpu->DepthModel, d.Model);
                gl::BindVertexArray(m.Vao);
                gl::DrawTriangles(m.Count);
                ++stats.ShadowCasters;
            }
        }
        gl::Enable(GL_POLYGON_OFFSET_FILL, false);
        gl::BindFramebuffer(0);
    }

    // The 3D passes draw into the scene target, kept from frame to frame. With the camera,
    // the light, the sky and the static town as they were, only the places where something
    // moves (now or in the last frame: its box, and the room its shadow can fall in) are
    // drawn again; the rest of the kept picture stays as it was.
    const bool targeted = gpu->Target.Begin(width, height);
    gl::Forget(); // it binds its own framebuffer
    gl::Viewport(0, 0, width, height);
    const Vec3 lightColour =
        light ? Vec3(light->LightColor.R, light->LightColor.G, light->LightColor.B) * light->Intensity : Vec3(0);
    const Vec3 ambient = light ? Vec3(light->Ambient.R, light->Ambient.G, light->Ambient.B) : Vec3(1);
    const SceneKey key{viewProjection, lightViewProjection, Vec4(toLight, shadows ? 1.0f : 0.0f), Vec4(lightColour, 0),
                       Vec4(ambient, 0), Vec4(background.R, background.G, background.B, camera ? 1.0f : 0.0f), width,
                       height};
    std::vector<ScreenRect> moved, sparks;
    if (merging && camera) {
        // A few texels beyond the shadow room: the filtered lookups reach that far.
        const float margin = normalOffset * 2;
        const auto grown = [&](WorldBox box) {
            box.Low -= Vec3(margin);
            box.High += Vec3(margin);
            return box;
        };
        // Each mesh that changed is drawn again where it is now and where it was (Changed()
        // holds that place, and where meshes joined or left a batch or are no longer drawn:
        // drawn the same but from another buffer and in another order, or not at all).
        // (The grown box already holds the filter's reach around the shadow's foot: sweeping it
        // on below the ground would add only pixels that do not change.)
        const auto place = [&](const WorldBox& box, bool casts) {
            return shadows && casts ? ProjectShadowRoom(grown(box), -toLight, ground, viewProjection, width, height, 2)
                                    : ProjectBox(grown(box), viewProjection, width, height, 2);
        };
        for (const MeshDraw& d : batches.Moving()) {
            if (!d.Moved) continue; // drawn as it was: its pixels are the same
            moved.push_back(place(d.Box, d.Renderer->CastShadows));
        }
        for (const MeshBatches::Change& c : batches.Changed()) moved.push_back(place(c.Box, c.Casts));
        // Particles are not tracked: their places of the last frame are drawn again too.
        for (const ParticleSystem* system : emitters) {
            WorldBox box;
            for (const Particle& particle : system->Particles()) {
                // (The shader discards the quad's corners: what shows lies within half the size
                // of the middle, so inside this box however the camera turns.)
                const Vec3 half(particle.Size * 0.5f);
                box.Add({particle.Position - half, particle.Position + half});
            }
            sparks.push_back(ProjectBox(box, viewProjection, width, height, 2));
        }
    }
    std::vector<ScreenRect> redraw = moved;
    redraw.insert(redraw.end(), sparks.begin(), sparks.end());
    redraw.insert(redraw.end(), gpu->LastSparks.begin(), gpu->LastSparks.end());
    MergeRects(redraw);
    const long long area = AreaOf(redraw);
    const bool worldCanvases = ui && ui->BeginFrame(world);
    const bool whole = !redrawChanges || !targeted || !merging || !camera || !gpu->Target.Kept() || !(key == gpu->LastKey) ||
                       worldCanvases || area * 2 > static_cast<long long>(width) * height;
    if (whole) redraw = {{0, 0, width, height}};
    gpu->LastSparks = std::move(sparks);
    gpu->LastKey = key;
    stats.RedrawnPixels = whole ? static_cast<long long>(width) * height : area;

    // The particles' quads, built once for every rectangle.
    std::vector<ParticleVertexData>& particles = gpu->ParticleVertices;
    particles.clear();
    for (const ParticleSystem* system : emitters) {
        for (const Particle& p : system->Particles()) {
            float half = p.Size * 0.5f;
            float fade = p.Lifetime > 0 ? std::clamp(1.0f - p.Age / p.Lifetime, 0.0f, 1.0f) : 1.0f;
            Vec4 c(p.Tint.R, p.Tint.G, p.Tint.B, p.Tint.A * std::min(1.0f, fade * 3));
            auto corner = [&](float x, float y) {
                particles.push_back({p.Position + (cameraRight * x + cameraUp * y) * half, {x, y}, c});
            };
            corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, -1), corner(1, 1), corner(-1, 1);
            ++stats.Particles;
        }
    }
    if (camera && !particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gpu->ParticleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleVertexData)),
                     particles.data(), GL_STREAM_DRAW);
    }
    if (camera) {
        const auto& at = gpu->LitAt;
        gl::UseProgram(gpu->Lit);
        gl::Uniform(at.ViewProjection, viewProjection);
        gl::Uniform(at.LightViewProjection, lightViewProjection);
        gl::Uniform(at.ToLight, toLight);
        gl::Uniform(at.LightColor, lightColour);
        gl::Uniform(at.Ambient, ambient);
        gl::Uniform(at.Shadows, shadows ? 1 : 0);
        gl::Uniform(at.ShadowTexel, Vec2(shadowTexel));
        gl::Uniform(at.NormalOffset, normalOffset);
        gl::Uniform(at.ShadowMap, 0);
        if (merging) {
            // Baked triangles are in world space and carry their colours.
            gl::Uniform(at.Model, Mat4(1));
            gl::Uniform(at.NormalMatrix, glm::mat3(1));
            gl::Uniform(at.Color, Vec4(1));
            stats.Meshes += litMoving;
            for (const StaticBatch* b : litBatches) stats.Meshes += b->Members;
        }
    }
    // The sky: a quad on each place at the far plane, its height from the pixel's row. A whole
    // frame draws it after the opaque meshes, writing no depth, so it shades only the pixels
    // they left empty. A frame of places draws it first instead of clearing them (a clear of a
    // part is drawn as a quad by a software renderer anyway), writing the far plane's depth:
    // the same pixels either way, in one pass instead of two.
    const auto drawSky = [&] {
        std::vector<Vec2>& corners = gpu->SkyCorners;
        RectCorners(redraw, width, height, corners);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->SkyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vec2)), corners.data(),
                     GL_STREAM_DRAW);
        Vec3 horizon(background.R, background.G, background.B);
        Vec3 zenith = horizon * Vec3(0.55f, 0.7f, 0.95f);
        gl::Enable(GL_CULL_FACE, false);
        gl::DepthMask(!whole);
        if (!whole) glDepthFunc(GL_ALWAYS);
        gl::UseProgram(gpu->Sky);
        gl::Uniform(gpu->SkyHorizon, horizon);
        gl::Uniform(gpu->SkyZenith, zenith);
        gl::Uniform(gpu->SkyRowScale, 1.0f / static_cast<float>(height));
        gl::BindVertexArray(gpu->SkyVao);
        gl::DrawArrays(static_cast<GLsizei>(corners.size()));
        if (!whole) {
            glDepthFunc(GL_LEQUAL);
            gl::CountStateChange();
        }
    };
    // Places do not overlap, so the quads need no scissor.
    if (!whole) {
        drawSky();
        gl::Enable(GL_SCISSOR_TEST, true);
    }
    glClearColor(background.R, background.G, background.B, 1);
    glActiveTexture(GL_TEXTURE0);
    glCullFace(GL_BACK);
    gl::CountStateChange();
    for (const ScreenRect& rect : redraw) {
        if (!whole) glScissor(rect.X, rect.Y, rect.Width, rect.Height);
        if (whole || !camera) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!camera) continue;
        // Opaque meshes.
        gl::UseProgram(gpu->Lit);
        gl::BindTexture(shadowMap);
        gl::Enable(GL_CULL_FACE, true);
        if (merging) {
            const Frustum inRect = whole ? Frustum() : Frustum(RectClip(rect, viewProjection, width, height));
            std::vector<std::pair<int, int>>& runs = gpu->Runs;
            for (const bool twoSided : {false, true}) {
                PieceRanges(streamPieces, twoSided ? streamOneSided : 0, twoSided ? streamTwoSided : streamOneSided, inRect,
                            RunGap, runs);
                if (runs.empty()) continue;
                gl::BindVertexArray(gpu->Stream.Vao);
                gl::Enable(GL_CULL_FACE, !twoSided);
                for (const auto& [first, count] : runs) gl::DrawTriangles(count, first);
            }
            // Two sweeps, near to far: the casters (houses, trees, the school), then what casts
            // no shadow (the ground, flat markings), mostly hidden behind the first and so
            // rejected by the depth test before it is shaded. A rectangle draws the ranges of
            // the batches that reach into it.
            for (int sweep = 0; sweep < 2; ++sweep) {
                for (const StaticBatch* b : litBatches) {
                    const int first = sweep == 0 ? 0 : b->CasterIndices;
                    const int count = sweep == 0 ? b->CasterIndices : static_cast<int>(b->Indices.size()) - b->CasterIndices;
                    if (count <= 0 || !inRect.Sees(b->Box)) continue;
                    if (whole) {
                        runs.assign(1, {first, count});
                    } else {
                        PieceRanges(b->Pieces, first, count, inRect, RunGap, runs);
                        if (runs.empty()) continue;
                    }
                    gl::Enable(GL_CULL_FACE, !b->TwoSided);
                    gl::BindVertexArray(gpuOf(b).Vao);
                    for (const auto& [from, n] : runs) gl::DrawTriangles(n, from);
                }
            }
        } else {
            const auto& at = gpu->LitAt;
            for (const DrawnMesh& d : meshes) {
                const GpuMesh& m = *d.Mesh;
                glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.Model)));
                Color c = d.Renderer->BaseColor;
                gl::Uniform(at.Model, d.Model);
                gl::Uniform(at.NormalMatrix, normal);
                gl::Uniform(at.Color, Vec4(c.R, c.G, c.B, c.A));
                // A mirrored node turns its faces inside out; planes are seen from both sides.
                bool mirrored = glm::determinant(glm::mat3(d.Model)) < 0;
                gl::FrontFace(mirrored ? GL_CCW : GL_CW);
                gl::Enable(GL_CULL_FACE, !m.TwoSided);
                gl::BindVertexArray(m.Vao);
                gl::DrawTriangles(m.Count);
                ++stats.Meshes;
            }
        }
        gl::Enable(GL_CULL_FACE, false);
        gl::FrontFace(GL_CW);
    }
    if (!whole) gl::Enable(GL_SCISSOR_TEST, false);

    if (camera) {
        if (whole) drawSky();
        gl::DepthMask(false);

        // Particles: blended billboards that do not write depth, place by place (a quad that
        // reaches over two places must not blend twice).
        if (!particles.empty()) {
            gl::Enable(GL_BLEND, true);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl::CountStateChange();
            gl::UseProgram(gpu->Particles);
            gl::Uniform(gpu->ParticleViewProjection, viewProjection);
            gl::BindVertexArray(gpu->ParticleVao);
            if (!whole) gl::Enable(GL_SCISSOR_TEST, true);
            for (const ScreenRect& rect : redraw) {
                if (!whole) glScissor(rect.X, rect.Y, rect.Width, rect.Height);
                gl::DrawArrays(static_cast<GLsizei>(particles.size()));
            }
            if (!whole) gl::Enable(GL_SCISSOR_TEST, false);
            gl::Enable(GL_BLEND, false);
        }
        gl::DepthMask(true);

        // (A frame with world-space canvases is drawn whole.)
        if (ui && whole) {
            ui->DrawWorldSpace(viewProjection, stats);
            gl::Forget();
        }
    }

    // The UI's geometry, and where it changed since the last frame. A window that keeps its
    // picture from frame to frame still shows the last one: only where the 3D picture or the
    // UI changed is the picture copied in and the UI drawn over it again.
    std::vector<ScreenRect> shown = redraw;
    const bool uiCompared = !ui || ui->PrepareScreenSpace(uiViewport, shown, stats);
    gl::Forget(); // glyph and sprite uploads bind their textures
    // (A kept scene target means the size is as it was.)
    long long shownArea = static_cast<long long>(width) * height;
    bool partial = false;
    if (keepsWindow && gpu->WindowKept && targeted && !whole && uiCompared) {
        for (ScreenRect& r : shown) r = ClampRect(r, width, height);
        MergeRects(shown);
        partial = AreaOf(shown) * 2 <= shownArea;
        if (partial) shownArea = AreaOf(shown);
    }
    gpu->WindowKept = keepsWindow && targeted;
    stats.ShownPixels = shownArea;
    if (targeted) {
        gpu->Target.Present(redraw, partial ? &shown : nullptr);
        gl::Forget();
    }

    if (ui) {
        gl::Viewport(uiViewport.X, uiViewport.Y, uiViewport.Width, uiViewport.Height);
        ui->DrawScreenSpace(uiViewport, partial ? &shown : nullptr, stats);
        gl::Forget();
        gl::Viewport(0, 0, width, height);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::SetResolveByBlit(bool on) {
    if (gpu) gpu->Target.SetResolveByBlit(on);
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
