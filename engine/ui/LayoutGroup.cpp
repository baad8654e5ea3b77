/*
 * Measures the children of a group and places them in a row or column. Each pass handles one axis:
 * along the main axis the children share the space in turn, while across it each is fitted on its
 * own. Sizes come from the children's layout providers where the group controls that axis,
 * otherwise from their own size delta. The same child list and size rules feed both the totals and
 * the placement, so the two must stay in step.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/core/World.h"

namespace engine {

LayoutSizes LayoutSizesOf(const Node& node, int axis) {
    LayoutSizes sizes;
    for (int i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        auto* provider = dynamic_cast<LayoutProvider*>(c);
        if (!provider || !c->Enabled()) continue;
        // Components on one node do not add up; the largest request wins for each kind of size.
        // Minimums of 20 and 50 give 50.
        sizes.Min = std::max(sizes.Min, provider->MinSize(axis));
        sizes.Preferred = std::max(sizes.Preferred, provider->PreferredSize(axis));
        sizes.Flexible = std::max(sizes.Flexible, provider->FlexibleSize(axis));
    }
    // Keeps preferred at or above minimum, which the interpolation in the placement relies on.
    sizes.Preferred = std::max(sizes.Preferred, sizes.Min);
    return sizes;
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> children;
    for (Node* child : GetNode().Children()) {
        // Inactive children take neither a cell nor a spacing gap.
        if (!child->ActiveSelf()) continue;
        if (RectTransform* rect = RectTransform::Of(*child)) children.push_back(rect);
    }
    if (ReverseArrangement) std::reverse(children.begin(), children.end());
    return children;
}

LayoutSizes LayoutGroup::ChildSizes(const RectTransform& child, int axis) const {
    bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    bool expand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    LayoutSizes sizes;
    if (control) {
        sizes = LayoutSizesOf(child.GetNode(), axis);
    } else {
        // An uncontrolled child's size serves as both minimum and preferred, so a tight group does
        // not shrink its cell.
        float own = child.SizeDelta()[axis];
        sizes.Min = own;
        sizes.Preferred = own;
    }
    // Forced expansion gives a weight of at least 1; a child asking for more keeps its larger
    // share.
    if (expand) sizes.Flexible = std::max(sizes.Flexible, 1.0f);
    return sizes;
}

LayoutSizes LayoutGroup::Totals(int axis) const {
    float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    // Axis 1 is vertical, so this holds for the height of a column and the width of a row.
    bool alongMain = (axis == 1) == IsVertical();
    LayoutSizes total;
    auto children = LaidOutChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        LayoutSizes s = ChildSizes(*children[i], axis);
        if (alongMain) {
            // Gaps lie only between children: three children add two.
            float gap = i > 0 ? Spacing : 0;
            total.Min += s.Min + gap;
            total.Preferred += s.Preferred + gap;
            total.Flexible += s.Flexible;
        } else {
            total.Min = std::max(total.Min, s.Min);
            total.Preferred = std::max(total.Preferred, s.Preferred);
            total.Flexible = std::max(total.Flexible, s.Flexible);
        }
    }
    total.Min += padding;
    total.Preferred = std::max(total.Preferred + padding, total.Min);
    return total;
}

namespace {

// Places a child along one axis with its leading edge `pos` from the parent's left or top edge.
void PlaceAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Vertical positions are measured down from the top edge, so the first child of a column ends
    // up highest.
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

} // namespace

void LayoutGroup::SetAlongAxis(int axis) {
    RectTransform* own = RectTransform::Of(GetNode());
    if (!own) return;
    float size = own->Rect().Size()[axis];
    bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    float alignment = axis == 0 ? HorizontalFraction(ChildAlignment) : VerticalFractionFromTop(ChildAlignment);
    float padStart = static_cast<float>(axis == 0 ? Padding.Left : Padding.Top);
    float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    bool alongMain = (axis == 1) == IsVertical();
    auto children = LaidOutChildren();

    if (!alongMain) {
        float inner = size - padding;
        for (RectTransform* child : children) {
            LayoutSizes s = ChildSizes(*child, axis);
            // A flexible child takes all the space inside the padding, others stop at their
            // preferred size, and neither goes below its minimum. With 100 inside, a preferred
            // size of 60 and centred alignment, the child starts 20 past the padding.
            float required = std::clamp(inner, s.Min, s.Flexible > 0 ? size : s.Preferred);
            float start = padStart + (inner - required) * alignment;
            if (control) {
                PlaceAlongAxis(*child, axis, start, required);
            } else {
                float childSize = child->SizeDelta()[axis];
                PlaceAlongAxis(*child, axis, start + (required - childSize) * alignment, childSize);
            }
        }
        return;
    }

    LayoutSizes total = Totals(axis);
    float pos = padStart;
    // Leftover space shifts the whole block only when no child is flexible, since flexible
    // children absorb it below. Totals already include the padding, so they compare with the full
    // size: 300 against 200, centred, shifts by 50.
    if (total.Flexible == 0 && total.Preferred < size)
        pos = padStart + (size - total.Preferred) * alignment;
    float lerp = 0;
    // Equal totals leave nothing to interpolate and would divide by zero. With minimum 100,
    // preferred 200 and size 150, every child gets half the way to its preferred size.
    if (total.Min != total.Preferred) lerp = std::clamp((size - total.Min) / (total.Preferred - total.Min), 0.0f, 1.0f);
    float perFlexible = 0;
    // A spare 100 over weights 1 and 3 is handed out as 25 and 75.
    if (size > total.Preferred && total.Flexible > 0) perFlexible = (size - total.Preferred) / total.Flexible;

    for (RectTransform* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        float cell = s.Min + (s.Preferred - s.Min) * lerp + s.Flexible * perFlexible;
        if (control) {
            PlaceAlongAxis(*child, axis, pos, cell);
        } else {
            // An uncontrolled child keeps its size and is only aligned inside its cell.
            float childSize = child->SizeDelta()[axis];
            PlaceAlongAxis(*child, axis, pos + (cell - childSize) * alignment, childSize);
        }
        // Advancing by the cell rather than the child's size keeps the shared-out space, even
        // where a child does not fill it.
        pos += cell + Spacing;
    }
}

// The layout pass belongs to the UI system: make sure the world has one.
void LayoutGroup::Awake() { GetWorld().GetService<UISystem>(); }

void LayoutGroup::SetLayout() {
    // Widths go first, so that heights are asked for once the children have their new widths.
    SetAlongAxis(0);
    SetAlongAxis(1);
}

// This template is defined in the source file, so the calls that instantiate it have to stay here
// too, as the two registrations below do.
template <class T>
void LayoutGroup::RegisterLayoutFields(const char* name) {
    ComponentRegistry::Register<T>(name)
        .template Field<RectOffset>("padding", &T::Padding)
        .template Field<float>("spacing", &T::Spacing)
        .template Field<TextAnchor>("childAlignment", &T::ChildAlignment)
        .template Field<bool>("childControlWidth", &T::ChildControlWidth)
        .template Field<bool>("childControlHeight", &T::ChildControlHeight)
        .template Field<bool>("childForceExpandWidth", &T::ChildForceExpandWidth)
        .template Field<bool>("childForceExpandHeight", &T::ChildForceExpandHeight)
        .template Field<bool>("reverseArrangement", &T::ReverseArrangement);
}

void VerticalLayoutGroup::RegisterType() { RegisterLayoutFields<VerticalLayoutGroup>("VerticalLayoutGroup"); }
void HorizontalLayoutGroup::RegisterType() { RegisterLayoutFields<HorizontalLayoutGroup>("HorizontalLayoutGroup"); }

} // namespace engine
