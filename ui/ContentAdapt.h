#pragma once
// Resizes a list's content node to fit its children, one column or one row laid out by the
// layout group on the same node, taking every child to be the size of the first. Runs only
// when asked (bound to an interface event, or called after filling a list).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "data/GameEnums.h"

namespace Frame {

class ContentAdapt : public engine::Component {
public:
    ENGINE_COMPONENT(ContentAdapt)
    static void RegisterType();

    // `_reset` measures the first child again.
    void StartToAdapt(bool _reset);
    void AdaptVer(bool _reset);
    void AdaptHor(bool _reset);
    // What an interface event calls: the argument "true" resets, anything else does not.
    void StartToAdaptFromEvent(const std::string& argument);

    LayoutType type = LayoutType::Vertical;
    engine::Ref<engine::VerticalLayoutGroup> vlg;
    engine::Ref<engine::HorizontalLayoutGroup> hlg;
    engine::Ref<engine::RectTransform> rect;
    // One child's size; -1 until measured.
    float height = -1;
    float width = -1;

protected:
    void Awake() override;

private:
    // Steps shared by both fits; the child count, or 0 to stop.
    int Prepare();
};

} // namespace Frame
