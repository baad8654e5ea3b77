/*
 * Forwards to the RegisterType of each UI component, so the description of a type stays with its
 * class; a new UI component needs its own line in this list to be registered with the rest.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFit.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
    Canvas::RegisterType();
    RectTransform::RegisterType();
    Image::RegisterType();
    Text::RegisterType();
    Button::RegisterType();
    CanvasGroup::RegisterType();
    VerticalLayoutGroup::RegisterType();
    HorizontalLayoutGroup::RegisterType();
    ContentSizeFitter::RegisterType();
    SafeAreaFit::RegisterType();
}

} // namespace engine
