#include "engine/ui/DrawOrder.h"

#include <algorithm>
#include <memory>

#include "engine/core/StableSort.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {

struct Layer {
    Canvas* Owner = nullptr;
    std::vector<Graphic*> Graphics;
};

void Walk(Node& node, Layer* layer, std::vector<std::unique_ptr<Layer>>& layers) {
    if (!node.ActiveInHierarchy()) return;
    if (Canvas* canvas = FindUiComponent<Canvas>(node)) {
        if (!canvas->Enabled()) return;
        if (!layer || canvas->OverrideSorting) {
            layers.push_back(std::make_unique<Layer>());
            layer = layers.back().get();
            layer->Owner = canvas;
        }
    }
    if (layer) {
        ForEachUiComponent<Image, Text>(node, [&](Graphic* g) {
            if (g->Enabled()) layer->Graphics.push_back(g);
        });
    }
    for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), layer, layers);
}

// A canvas on a node with no canvas above it: where a walk of the scene would first meet it.
bool Topmost(const Canvas& canvas) {
    const Node& node = canvas.GetNode();
    if (FindUiComponent<Canvas>(node) != &canvas) return false;
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        if (FindUiComponent<Canvas>(*n)) return false;
    }
    return true;
}

} // namespace

std::vector<DrawItem> CollectDrawOrder(const World& world) {
    std::vector<std::unique_ptr<Layer>> layers;
    // Only the subtrees under canvases hold anything drawn: start at the topmost ones, in scene
    // order, rather than walk the whole town.
    for (Canvas* canvas : *world.ActiveComponents<Canvas>()) {
        if (Topmost(*canvas)) Walk(canvas->GetNode(), nullptr, layers);
    }
    StableSort(layers, [](const auto& a, const auto& b) { return a->Owner->SortingOrder < b->Owner->SortingOrder; });
    std::vector<DrawItem> items;
    for (const auto& layer : layers) {
        for (Graphic* g : layer->Graphics) items.push_back({g, layer->Owner});
    }
    return items;
}

} // namespace engine
