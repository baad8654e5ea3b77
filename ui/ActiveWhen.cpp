/*
 * Registers the fields for content and switches Target on or off from the active flags of Sources.
 */
#include "ui/ActiveWhen.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace Frame {

void ActiveWhen::RegisterType() {
    engine::ComponentRegistry::Register<ActiveWhen>("ActiveWhen")
        .Field("Target", &ActiveWhen::Target)
        .Field("Sources", &ActiveWhen::Sources)
        .Field("WhenAny", &ActiveWhen::WhenAny);
}

void ActiveWhen::Apply() {
    engine::Node* target = Target.Get();
    if (!target) return;
    bool any = false;
    for (const engine::Ref<engine::Node>& source : Sources) {
        if (const engine::Node* node = source.Get(); node && node->ActiveSelf()) any = true;
    }
    // An empty list leaves any false, so Target is hidden when WhenAny is true and shown when it
    // is false.
    const bool on = WhenAny ? any : !any;
    if (target->ActiveSelf() != on) target->SetActive(on);
}

} // namespace Frame
