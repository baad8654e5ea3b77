#pragma once
// Layout groups place the active children of their node in one column (vertical) or one row
// (horizontal), inside the padding, with a gap between neighbours. They run in the UI
// system's layout pass each frame, or at once through LayoutRebuilder::ForceRebuild.
//
// Along the main axis children follow each other from the padding's start; when they take
// less room than there is and nothing is flexible, the child alignment shifts the whole run.
// A controlled size is set from the children's min, preferred and flexible sizes; an
// uncontrolled child keeps its size and is only moved. Force expand makes each child's cell
// flexible (at least 1), which spreads the cells over spare room.

#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// Inner margins in whole canvas units.
struct RectOffset {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    int Horizontal() const { return Left + Right; }
    int Vertical() const { return Top + Bottom; }

    template <class V>
    void Visit(V& v) {
        v("left", Left);
        v("right", Right);
        v("top", Top);
        v("bottom", Bottom);
    }
};

class LayoutGroup : public Component, public LayoutProvider {
public:
    RectOffset Padding;
    float Spacing = 0;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;
    bool ReverseArrangement = false;

    virtual bool IsVertical() const = 0;

    // The children it places: active ones with a rectangle, in sibling order.
    std::vector<RectTransform*> LaidOutChildren() const;
    // Places the children in the node's current rectangle.
    void SetLayout();

    float MinSize(int axis) const override { return Totals(axis).Min; }
    float PreferredSize(int axis) const override { return Totals(axis).Preferred; }
    float FlexibleSize(int axis) const override { return Totals(axis).Flexible; }

protected:
    void Awake() override;
    template <class T>
    static void RegisterLayoutFields(const char* name);

private:
    LayoutSizes ChildSizes(const RectTransform& child, int axis) const;
    LayoutSizes Totals(int axis) const;
    void SetAlongAxis(int axis);
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    ENGINE_COMPONENT(VerticalLayoutGroup)
    bool IsVertical() const override { return true; }
    static void RegisterType();
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    ENGINE_COMPONENT(HorizontalLayoutGroup)
    bool IsVertical() const override { return false; }
    static void RegisterType();
};

} // namespace engine
