/*
 * Computes a content rect's size from padding, spacing and one measured child. StartToAdapt picks
 * the axis from `type`, and both fits begin with Prepare, which finds the rect and counts the
 * children. The measured width or height stays in the component, so later calls reuse it until a
 * reset asks for a new measurement.
 */
#include "ui/ContentAdapt.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace Frame {

void ContentAdapt::RegisterType() {
    engine::ComponentRegistry::Register<ContentAdapt>("ContentAdapt")
        .Field("type", &ContentAdapt::type)
        .Method("StartToAdapt", &ContentAdapt::StartToAdaptFromEvent);
}

void ContentAdapt::StartToAdaptFromEvent(const std::string& argument) { StartToAdapt(argument == "true" || argument == "True"); }

void ContentAdapt::Awake() { rect = GetNode().GetComponent<engine::RectTransform>(); }

void ContentAdapt::StartToAdapt(bool _reset) {
    if (type == LayoutType::Horizontal) AdaptHor(_reset);
    else AdaptVer(_reset);
}

int ContentAdapt::Prepare() {
    // Looks the rect up again if Awake has not found it, so a fit can also run before Awake.
    if (!rect) rect = GetNode().GetComponent<engine::RectTransform>();
    if (!rect) return 0;
    return rect.Get()->GetNode().ChildCount();
}

namespace {

// Needs at least one child: both fits return on a count of 0 before they call it.
engine::RectTransform* FirstChildRect(engine::RectTransform& rect) {
    return rect.GetNode().Child(0)->GetComponent<engine::RectTransform>();
}

} // namespace

void ContentAdapt::AdaptVer(bool _reset) {
    const int n = Prepare();
    if (n == 0) return;
    vlg = GetNode().GetComponent<engine::VerticalLayoutGroup>();
    engine::RectTransform& own = *rect.Get();
    if (height == -1 || _reset) {
        if (engine::RectTransform* first = FirstChildRect(own)) height = first->Rect().Height;
    }
    const engine::VerticalLayoutGroup* group = vlg.Get();
    const int margins = group ? group->Padding.Top + group->Padding.Bottom : 0;
    const float spacing = group ? group->Spacing : 0;
    // Three children 100 high with spacing 10 and padding 5 + 5 give 10 + 20 + 300 = 330.
    own.SetSizeDelta({0, static_cast<float>(margins) + spacing * static_cast<float>(n - 1) + height * static_cast<float>(n)});
}

void ContentAdapt::AdaptHor(bool _reset) {
    const int n = Prepare();
    if (n == 0) return;
    hlg = GetNode().GetComponent<engine::HorizontalLayoutGroup>();
    engine::RectTransform& own = *rect.Get();
    if (width == -1 || _reset) {
        if (engine::RectTransform* first = FirstChildRect(own)) width = first->Rect().Width;
    }
    const engine::HorizontalLayoutGroup* group = hlg.Get();
    const int margins = group ? group->Padding.Left + group->Padding.Right : 0;
    const float spacing = group ? group->Spacing : 0;
    // The children count as n - 1 widths, as the list has always been fitted.
    const float w = static_cast<float>(margins) + spacing * static_cast<float>(n - 1) + width * static_cast<float>(n) - width;
    // Three children 100 wide with spacing 10 and padding 5 + 5 give 10 + 20 + 300 - 100 = 230.
    own.SetSizeDelta({w, own.SizeDelta().y});
    const engine::Vec2 max = own.OffsetMax();
    // Uses the left offset as it stands, so this has to come before the next line sets it to 0.
    own.SetOffsetMax({std::fabs(max.x + own.OffsetMin().x), max.y});
    own.SetOffsetMin({0, own.OffsetMin().y});
}

} // namespace Frame
