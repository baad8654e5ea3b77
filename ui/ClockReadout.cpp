/*
 * Rewrites the label from GameControl on each update, keeping no state of its own; while either is
 * missing, the text stays as it was. An infinite budget shows as blank.
 */
#include "ui/ClockReadout.h"

#include <cmath>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "game/GameControl.h"

namespace Frame {

void ClockReadout::RegisterType() { engine::ComponentRegistry::Register<ClockReadout>("ClockReadout").Field("Label", &ClockReadout::Label); }

void ClockReadout::Awake() {
    if (!Label) Label = GetNode().GetComponent<engine::Text>();
}

void ClockReadout::Update() {
    engine::Text* label = Label.Get();
    GameControl* control = GameControl::Instance();
    if (!label || !control) return;
    const float budget = control->LevelBudget();
    if (std::isinf(budget)) {
        label->SetText("");
        return;
    }
    const float left = std::max(budget - control->Distance, 0.0f);
    // Taking 0.001 off first stops float noise from adding a unit: 12.0004 left reads 12, while
    // 12.3 reads 13.
    std::string text = std::to_string(static_cast<long long>(std::ceil(left - 1e-3f)));
    if (label->GetText() != text) label->SetText(std::move(text));
}

} // namespace Frame
