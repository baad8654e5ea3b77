// Canvas drawing: images (whole, filled, with sprites) and text, back to front in the UI's
// draw order, one blended batch per texture run.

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
        gl::Enable(GL_DEPTH_TEST, true);
        gl::DepthMask(false);
        Draw(false, viewProjection, stats);
        gl::DepthMask(true);
    }

    void DrawScreenSpace(UiViewport viewport, RenderStats& stats) override {
        atlas.BeginFrame();
        ForgetDeadSprites();
        gl::Enable(GL_DEPTH_TEST, false);
        Mat4 screen = glm::ortho(0.0f, static_cast<float>(viewport.Width), 0.0f, static_cast<float>(viewport.Height), -10000.0f,
                                 10000.0f);
        Draw(true, screen, stats);
        gl::Enable(GL_DEPTH_TEST, true);
    }

private:
    void Draw(bool screenSpace, const Mat4& matrix, RenderStats& stats) {
        if (items.empty()) return;
        gl::Enable(GL_BLEND, true);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::CountStateChange();
        gl::UseProgram(program);
        gl::Uniform(matrixAt, matrix);
        gl::Uniform(textureAt, 0);
        gl::Uniform(coverageLocation, 0);
        coverageSet = false;
        glActiveTexture(GL_TEXTURE0);
        gl::BindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (const DrawItem& item : items) {
            if (!item.Element || !item.Layer || item.Layer->IsScreenSpace() != screenSpace) continue;
            Color c = item.Element->DrawColor();
            if (c.A <= 0) continue;
            RectTransform* rect = item.Element->Rect();
            if (!rect) continue;
            if (auto* image = dynamic_cast<Image*>(item.Element)) {
                DrawImage(*image, *rect, c);
                ++stats.UiElements;
            } else if (auto* text = dynamic_cast<Text*>(item.Element)) {
                stats.Glyphs += DrawText(*text, c, screenSpace);
                ++stats.UiElements;
            }
        }
        Flush();
        gl::Enable(GL_BLEND, false);
    }

    void Use(GLuint texture) {
        if (texture == bound) return;
        Flush();
        bound = texture;
    }

    void Flush() {
        if (!vertices.empty()) {
            // Uploads bind textures on their own (sprites, the glyph atlas): bind every time.
            glBindTexture(GL_TEXTURE_2D, bound);
            const bool coverage = atlas.Owns(bound);
            if (coverage != coverageSet) {
                gl::Uniform(coverageLocation, coverage ? 1 : 0);
                coverageSet = coverage;
            }
            gl::CountStateChange();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertexData)), vertices.data(),
                         GL_STREAM_DRAW);
            gl::DrawArrays(static_cast<GLsizei>(vertices.size()));
            vertices.clear();
        }
    }

    // Textures live beside their sprites, keyed by the sprite; one whose sprite is gone is
    // freed, so a new sprite at the same address never finds a stale picture.
    GLuint SpriteTextureOf(const std::shared_ptr<Sprite>& sprite) {
        if (sprite->Width() <= 0 || sprite->Height() <= 0 || sprite->Pixels().empty()) return white;
        auto it = sprites.find(sprite.get());
        if (it != sprites.end() && it->second.Owner.lock() == sprite) return it->second.Texture->Id;
        // What is queued draws with the texture it was queued for, before the upload rebinds.
        Flush();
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
        bound = 0; // the upload changed the binding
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

    GLuint program = 0, white = 0, vao = 0, vbo = 0, bound = 0;
    GLint coverageLocation = -1, matrixAt = -1, textureAt = -1;
    bool coverageSet = false;
    GlyphAtlas atlas;
    std::vector<DrawItem> items; // this frame's draw order, from BeginFrame
    std::vector<UiVertexData> vertices;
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
