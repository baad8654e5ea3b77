#pragma once
// A coloured rectangle, optionally with a sprite, drawn whole or filled in part (the clock,
// progress bars).

#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };

template <>
struct EnumNames<ImageType> {
    static constexpr const char* Names[] = {"Simple", "Filled"};
};

class Image final : public Graphic, public LayoutProvider {
public:
    ENGINE_COMPONENT(Image)

    std::shared_ptr<Sprite> SourceSprite;
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Radial360;
    int FillOrigin = 0;
    bool FillClockwise = true;
    // Content's word that others may lie on this image (a dimmed backdrop, a bar behind its
    // items); layout checks let elements overlap it.
    bool Backdrop = false;

    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float value);

    // The part drawn, in fractions of the rectangle (the whole of it unless filled).
    Fill DrawnFill() const;
    // Whether a point given in fractions of the rectangle is drawn.
    bool Covers(Vec2 fraction) const { return DrawnFill().Covers(fraction); }
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    float PreferredSize(int axis) const override;

    static void RegisterType();

private:
    float fillAmount = 1;
};

} // namespace engine
