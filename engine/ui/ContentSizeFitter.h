#pragma once
// Sizes its node's rectangle to what the node's own components ask for (a label's text, a
// layout group's children), per axis. Runs in the layout pass, before the groups place.

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"

namespace engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

template <>
struct EnumNames<FitMode> {
    static constexpr const char* Names[] = {"Unconstrained", "MinSize", "PreferredSize"};
};

class ContentSizeFitter final : public Component {
public:
    ENGINE_COMPONENT(ContentSizeFitter)

    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    void SetLayout();

    static void RegisterType();

protected:
    void Awake() override;
};

} // namespace engine
