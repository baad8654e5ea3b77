#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: its node is placed and scaled
// so that world units below it are screen pixels (origin at the screen's lower-left corner,
// y up) while its own rectangle is measured in canvas units of the reference resolution.
// A world-space canvas is an ordinary rectangle in the 3D scene (the level's clock).

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {

class Font;
class RectTransform;

enum class RenderMode { ScreenSpace, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

template <>
struct EnumNames<RenderMode> {
    static constexpr const char* Names[] = {"ScreenSpace", "WorldSpace"};
};
template <>
struct EnumNames<ScaleMode> {
    static constexpr const char* Names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr const char* Names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

class Canvas final : public Component {
public:
    ENGINE_COMPONENT(Canvas)

    // Read on root canvases; a nested canvas draws in its root's space.
    RenderMode Mode = RenderMode::ScreenSpace;
    // Higher draws above. A nested canvas draws at its place in the parent's tree unless it
    // overrides the sorting.
    int SortingOrder = 0;
    bool OverrideSorting = false;

    // How canvas units relate to screen pixels (screen-space root canvases only).
    ScaleMode UiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 ReferenceResolution{1080, 1920};
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; blended on a log scale in between.
    float MatchWidthOrHeight = 0;
    // Screen pixels per canvas unit with the constant pixel size rule.
    float ConstantScaleFactor = 1;
    // What labels below draw with when they name no font of their own, so no label is ever
    // silently invisible. A nested canvas without one uses its root's.
    std::shared_ptr<Font> DefaultFont;

    // Screen pixels per canvas unit, as last applied (1 for world-space canvases; a nested
    // canvas has its root's).
    float ScaleFactor() const { return scaleFactor; }
    static float ScaleFor(Vec2 screenSize, ScaleMode mode, Vec2 referenceResolution, ScreenMatchMode match,
                          float matchWidthOrHeight, float constantScaleFactor);

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The canvas whose sorting order this one draws with: itself when root or overriding.
    Canvas& SortingCanvas();
    bool IsScreenSpace() { return RootCanvas()->Mode == RenderMode::ScreenSpace; }

    // The canvas's rectangle node (added when missing).
    RectTransform& Rect();

    // Places and scales a screen-space root canvas for a screen of this many pixels. The UI
    // system does it for every canvas when the screen changes and in each late step, so a new
    // canvas is in place by the end of the frame that made it.
    void ApplyScreen(Vec2 screenSize);

    // A viewport point (0..1 across the view, from the lower-left) in canvas units from the
    // canvas's lower-left corner: viewport times the canvas's size, no centring offset.
    Vec2 ViewportToCanvas(Vec2 viewport);
    // A screen point in pixels from the screen's top-left corner, in canvas units from the
    // canvas's lower-left corner.
    Vec2 ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize);

    static void RegisterType();

    bool WantsUpdate() const override { return false; }

protected:
    void Awake() override;
    // Active canvases are known to the UI system, so its step visits only the UI's subtrees.
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor = 1;
};

} // namespace engine
