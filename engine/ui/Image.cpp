/*
 * Holds an image's sprite and fill settings and hands them on: as a fill description for drawing
 * and point tests, and as a preferred size for layout.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.0f, 1.0f); }

Fill Image::DrawnFill() const {
    // A default fill has amount 1 and so covers the whole rectangle, whatever fill settings are
    // stored.
    if (Type != ImageType::Filled) return {};
    return {Method, FillOrigin, FillClockwise, fillAmount};
}

void Image::SetNativeSize() {
    RectTransform* rect = Rect();
    if (!rect || !SourceSprite) return;
    // The anchors are brought together first, so that the size delta alone gives the rectangle's
    // size.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(SourceSprite->Size());
}

// Without a sprite the image asks for no space.
float Image::PreferredSize(int axis) const { return SourceSprite ? SourceSprite->Size()[axis] : 0; }

void Image::RegisterType() {
    // The fill amount is registered through its setter, so loaded values are clamped too.
    ComponentRegistry::Register<Image>("Image")
        .Property<Color>("color", &Graphic::GetColor, &Graphic::SetColor)
        .Field<bool>("raycastTarget", &Image::RaycastTarget)
        .Field("sprite", &Image::SourceSprite)
        .Field("imageType", &Image::Type) // "type" names the component in a prefab
        .Field("fillMethod", &Image::Method)
        .Field("fillOrigin", &Image::FillOrigin)
        .Field("fillClockwise", &Image::FillClockwise)
        .Field("backdrop", &Image::Backdrop)
        .Property<float>("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
}

} // namespace engine
