// Canvas drawing: images (whole, filled, with sprites) and text, back to front in the UI's
// draw order, one blended draw per texture run. Screen-space canvases are built before they
// are drawn, so the renderer learns where they changed since the last frame.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

const char* UiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* UiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform bool uCoverage; // the glyph atlas: one channel of coverage, the alpha of white
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = (uCoverage ? vec4(1.0, 1.0, 1.0, t.r) : t) * vColor;
}
)";

struct UiVertexData {
    Vec3 Position;
    Vec2 Uv;
    Vec4 Colour;
};

// A sprite's pixels on the GPU.
struct SpriteTexture {
    GLuint Id = 0;
    ~SpriteTexture() {
        if (Id) glDeleteTextures(1, &Id);
    }
};

// Rasterised text stays sharp: glyphs are made at the size they cover on screen, within limits.
int RasterSize(float fontSize, float unitsToPixels) {
    return std::clamp(static_cast<int>(std::lround(fontSize * unitsToPixels)), 6, 256);
}

class UiRenderer final : public UiPass {
public:
    ~UiRenderer() override {
        glDeleteProgram(program);
        glDeleteTextures(1, &white);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
    }

    bool Initialise() override {
        program = gl::BuildProgram("UI", UiVertex, UiFragment);
        if (!program) return false;
        coverageLocation = glGetUniformLocation(program, "uCoverage");
        matrixAt = glGetUniformLocation(program, "uMatrix");
        textureAt = glGetUniformLocation(program, "uTexture");
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        atlas.Initialise();
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertexData), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertexData),
                              reinterpret_cast<const void*>(offsetof(UiVertexData, Uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertexData),
                              reinterpret_cast<const void*>(offsetof(UiVertexData, Colour)));
        glBindVertexArray(0);
        return true;
    }

    void SetDefaultFont(std::shared_ptr<TrueTypeFont> font) override { defaultFont = std::move(font); }

    bool BeginFrame(World& world) override {
        UISystem* ui = world.FindService<UISystem>();
        items = ui ? ui->DrawOrder() : std::vector<DrawItem>{};
        for (const DrawItem& item : items) {
            if (item.Element && item.Layer && !item.Layer->IsScreenSpace() && item.Element->DrawColor().A > 0) return true;
        }
        return false;
    }

    void DrawWorldSpace(const Mat4& viewProjection, RenderStats& stats) override {
        atlas.BeginFrame();
        Build(false, {}, stats);
        gl::Enable(GL_DEPTH_TEST, true);
        gl::DepthMask(false);
        Submit(viewProjection, nullptr);
        gl::DepthMask(true);
    }

    bool PrepareScreenSpace(UiViewport viewport, std::vector<ScreenRect>& changed, RenderStats& stats) override {
        atlas.BeginFrame();
        ForgetDeadSprites();
        Build(true, viewport, stats);
        const bool known = compared && viewport.X == lastViewport.X && viewport.Y == lastViewport.Y &&
                           viewport.Width == lastViewport.Width && viewport.Height == lastViewport.Height;
        if (known) {
            const std::vector<ScreenRect> places = ChangedPlaces(lastPieces, pieces);
            changed.insert(changed.end(), places.begin(), places.end());
        }
        std::swap(lastPieces, pieces);
        lastViewport = viewport;
        compared = true;
        return known;
    }

    void DrawScreenSpace(UiViewport viewport, const std::vector<ScreenRect>* clip, RenderStats&) override {
        gl::Enable(GL_DEPTH_TEST, false);
        Mat4 screen = glm::ortho(0.0f, static_cast<float>(viewport.Width), 0.0f, static_cast<float>(viewport.Height), -10000.0f,
                                 10000.0f);
        Submit(screen, clip);
        gl::Enable(GL_DEPTH_TEST, true);
    }

private:
    // A run of triangles with one texture, and the window rectangle it covers (screen space).
    struct Run {
        GLuint Texture = 0;
        bool Coverage = false;
        GLint First = 0;
        GLsizei Count = 0;
        ScreenRect Place;
    };

    // This frame's triangles of one kind of canvas, in draw order, as runs by texture; for
    // screen space also each element's look and place in the window.
    void Build(bool screenSpace, UiViewport viewport, RenderStats& stats) {
        vertices.clear();
        runs.clear();
        pieces.clear();
        bound = 0;
        runStart = 0;
        origin = viewport;
        for (const DrawItem& item : items) {
            if (!item.Element || !item.Layer || item.Layer->IsScreenSpace() != screenSpace) continue;
            Color c = item.Element->DrawColor();
            if (c.A <= 0) continue;
            RectTransform* rect = item.Element->Rect();
            if (!rect) continue;
            const size_t start = vertices.size();
            if (auto* image = dynamic_cast<Image*>(item.Element)) {
                DrawImage(*image, *rect, c);
                ++stats.UiElements;
            } else if (auto* text = dynamic_cast<Text*>(item.Element)) {
                stats.Glyphs += DrawText(*text, c, screenSpace);
                ++stats.UiElements;
            }
            if (screenSpace && vertices.size() > start) pieces.push_back(PieceOf(start));
        }
        CloseRun();
    }

    // The window pixels the vertices [first, vertices.size()) cover in screen space, two
    // wider for filtering.
    ScreenRect PlaceOf(size_t first) const {
        float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
        for (size_t i = first; i < vertices.size(); ++i) {
            lowX = std::min(lowX, vertices[i].Position.x);
            lowY = std::min(lowY, vertices[i].Position.y);
            highX = std::max(highX, vertices[i].Position.x);
            highY = std::max(highY, vertices[i].Position.y);
        }
        const int x0 = origin.X + static_cast<int>(std::floor(lowX)) - 2;
        const int y0 = origin.Y + static_cast<int>(std::floor(lowY)) - 2;
        const int x1 = origin.X + static_cast<int>(std::ceil(highX)) + 2;
        const int y1 = origin.Y + static_cast<int>(std::ceil(highY)) + 2;
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // What an element's triangles draw (their bytes and the texture), and where.
    DrawnPiece PieceOf(size_t first) const {
        std::uint64_t hash = 1469598103934665603ull ^ bound;
        const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data() + first);
        const size_t count = (vertices.size() - first) * sizeof(UiVertexData);
        for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        return {hash, PlaceOf(first)};
    }

    // Draws what Build made; with `clip`, once inside each rectangle, skipping the runs that
    // do not reach into it (the same triangles in the same order: the same pixels there).
    void Submit(const Mat4& matrix, const std::vector<ScreenRect>* clip) {
        if (runs.empty()) return;
        gl::Enable(GL_BLEND, true);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::CountStateChange();
        gl::UseProgram(program);
        gl::Uniform(matrixAt, matrix);
        gl::Uniform(textureAt, 0);
        glActiveTexture(GL_TEXTURE0);
        gl::BindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertexData)), vertices.data(),
                     GL_STREAM_DRAW);
        // Uploads bind textures on their own (sprites, the glyph atlas): bind every run.
        int coverage = -1;
        auto draw = [&](const Run& run) {
            glBindTexture(GL_TEXTURE_2D, run.Texture);
            if (static_cast<int>(run.Coverage) != coverage) {
                coverage = run.Coverage ? 1 : 0;
                gl::Uniform(coverageLocation, coverage);
            }
            gl::CountStateChange();
            gl::DrawArrays(run.Count, run.First);
        };
        if (!clip) {
            for (const Run& run : runs) draw(run);
        } else {
            gl::Enable(GL_SCISSOR_TEST, true);
            for (const ScreenRect& r : *clip) {
                glScissor(r.X, r.Y, r.Width, r.Height);
                for (const Run& run : runs) {
                    const ScreenRect& p = run.Place;
                    if (p.X < r.X + r.Width && r.X < p.X + p.Width && p.Y < r.Y + r.Height && r.Y < p.Y + p.Height) draw(run);
                }
            }
            gl::Enable(GL_SCISSOR_TEST, false);
        }
        gl::Enable(GL_BLEND, false);
    }

    void Use(GLuint texture) {
        if (texture == bound) return;
        CloseRun();
        bound = texture;
        runCoverage = atlas.Owns(texture); // asked now: a grown atlas no longer owns its old texture
    }

    void CloseRun() {
        if (vertices.size() > runStart) {
            runs.push_back({bound, runCoverage, static_cast<GLint>(runStart), static_cast<GLsizei>(vertices.size() - runStart),
                            PlaceOf(runStart)});
        }
        runStart = vertices.size();
    }

    // Textures live beside their sprites, keyed by the sprite; one whose sprite is gone is
    // freed, so a new sprite at the same address never finds a stale picture.
    GLuint SpriteTextureOf(const std::shared_ptr<Sprite>& sprite) {
        if (sprite->Width() <= 0 || sprite->Height() <= 0 || sprite->Pixels().empty()) return white;
        auto it = sprites.find(sprite.get());
        if (it != sprites.end() && it->second.Owner.lock() == sprite) return it->second.Texture->Id;
        auto texture = std::make_unique<SpriteTexture>();
        glGenTextures(1, &texture->Id);
        glBindTexture(GL_TEXTURE_2D, texture->Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->Width(), sprite->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprite->Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLuint id = texture->Id;
        sprites[sprite.get()] = {sprite, std::move(texture)};
        return id;
    }

    void ForgetDeadSprites() {
        std::erase_if(sprites, [](const auto& entry) { return entry.second.Owner.expired(); });
    }

    void DrawImage(const Image& image, const RectTransform& rect, Color c) {
        std::vector<Vec2> polygon = image.DrawnFill().Polygon();
        if (polygon.size() < 3) return;
        Use(image.SourceSprite ? SpriteTextureOf(image.SourceSprite) : white);
        auto corners = rect.WorldCorners(); // lower-left, upper-left, upper-right, lower-right
        Vec3 origin = corners[0], across = corners[3] - corners[0], up = corners[1] - corners[0];
        Vec4 colour(c.R, c.G, c.B, c.A);
        auto vertex = [&](Vec2 f) {
            // Sprite rows start at the top.
            vertices.push_back({origin + across * f.x + up * f.y, {f.x, 1 - f.y}, colour});
        };
        for (size_t i = 1; i + 1 < polygon.size(); ++i) {
            vertex(polygon[0]);
            vertex(polygon[i]);
            vertex(polygon[i + 1]);
        }
    }

    int DrawText(const Text& text, Color c, bool screenSpace) {
        const Font* font = text.DrawnFont();
        if (!font) {
            if (!text.GetText().empty() && unfonted.insert(&text.GetNode()).second)
                Log::Error("ui: the label \"" + text.GetNode().Path() + "\" has no font and its canvas names no default font");
            return 0;
        }
        // Labels of another kind of font (tests' fixed-advance ones) draw with the default face.
        const auto* own = dynamic_cast<const TrueTypeFont*>(font);
        const TrueTypeFont* face = own ? own : defaultFont.get();
        if (!face) return 0;
        TextLayout layout = text.Layout();
        const Node& node = text.GetNode();
        Mat4 toWorld = node.LocalToWorld();
        float size = static_cast<float>(text.FontSize);
        // Screen-space world units are pixels; a world-space label is rasterised at twice its size.
        float unitsToPixels = screenSpace ? std::abs(node.LossyScale().x) : 2.0f;
        int pixels = RasterSize(size, unitsToPixels);
        float toLocal = size / static_cast<float>(pixels);
        Use(atlas.Texture());
        int drawn = 0;
        // A drop shadow first, so the label reads over a busy town.
        const Color shadow = text.ShadowColor;
        if (shadow.A > 0) {
            Vec4 shade(shadow.R, shadow.G, shadow.B, shadow.A * c.A);
            drawn += DrawGlyphs(layout, *font, *face, toWorld, size, pixels, toLocal, text.ShadowOffset, shade);
        }
        drawn += DrawGlyphs(layout, *font, *face, toWorld, size, pixels, toLocal, Vec2(0), Vec4(c.R, c.G, c.B, c.A));
        return drawn;
    }

    int DrawGlyphs(const TextLayout& layout, const Font& font, const TrueTypeFont& face, const Mat4& toWorld, float size,
                   int pixels, float toLocal, Vec2 offset, Vec4 colour) {
        int drawn = 0;
        for (size_t l = 0; l < layout.Lines.size() && l < layout.Origins.size(); ++l) {
            const TextLine& line = layout.Lines[l];
            Vec2 pen = layout.Origins[l] + offset;
            char32_t previous = 0;
            for (size_t i = line.Start; i < line.Start + line.Length && i < layout.Codepoints.size(); ++i) {
                char32_t cp = layout.Codepoints[i];
                if (previous) pen.x += font.Kerning(previous, cp, size);
                previous = cp;
                AtlasGlyph g = atlas.Get(face, cp, pixels);
                Use(atlas.Texture()); // a grown atlas is a new texture: what came before draws from the old
                if (g.Drawn) {
                    float x0 = pen.x + static_cast<float>(g.OffsetX) * toLocal;
                    float y0 = pen.y - static_cast<float>(g.OffsetY) * toLocal; // top
                    float x1 = x0 + static_cast<float>(g.Width) * toLocal;
                    float y1 = y0 - static_cast<float>(g.Height) * toLocal;
                    auto at = [&](float x, float y, float u, float v) {
                        vertices.push_back({Vec3(toWorld * Vec4(x, y, 0, 1)), {u, v}, colour});
                    };
                    at(x0, y1, g.Uv0.x, g.Uv1.y), at(x1, y1, g.Uv1.x, g.Uv1.y), at(x1, y0, g.Uv1.x, g.Uv0.y);
                    at(x0, y1, g.Uv0.x, g.Uv1.y), at(x1, y0, g.Uv1.x, g.Uv0.y), at(x0, y0, g.Uv0.x, g.Uv0.y);
                    ++drawn;
                }
                pen.x += font.Advance(cp, size);
            }
        }
        return drawn;
    }

    GLuint program = 0, white = 0, vao = 0, vbo = 0;
    GLint coverageLocation = -1, matrixAt = -1, textureAt = -1;
    GlyphAtlas atlas;
    std::vector<DrawItem> items; // this frame's draw order, from BeginFrame
    // What Build makes: the triangles, their runs (the open one's texture, whether it is the
    // glyph atlas, and where it starts), the window the screen-space ones are placed in, and
    // each screen-space element's look and place; the last frame's, to compare with.
    std::vector<UiVertexData> vertices;
    std::vector<Run> runs;
    GLuint bound = 0;
    bool runCoverage = false;
    size_t runStart = 0;
    UiViewport origin;
    std::vector<DrawnPiece> pieces, lastPieces;
    UiViewport lastViewport;
    bool compared = false;
    std::shared_ptr<TrueTypeFont> defaultFont;
    // Labels already reported for having no font: one line each, not one a frame.
    std::set<const Node*> unfonted;
    struct SpriteEntry {
        std::weak_ptr<Sprite> Owner;
        std::unique_ptr<SpriteTexture> Texture;
    };
    std::map<const Sprite*, SpriteEntry> sprites;
};

} // namespace

std::unique_ptr<UiPass> CreateUiPass() { return std::make_unique<UiRenderer>(); }

} // namespace engine
