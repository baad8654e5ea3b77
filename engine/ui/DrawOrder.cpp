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
    for (Node* child : node.Children()) Walk(*child, layer, layers);
}

} // namespace

std::vector<DrawItem> CollectDrawOrder(const World& world) {
    std::vector<std::unique_ptr<Layer>> layers;
    for (Node* root : world.Roots()) Walk(*root, nullptr, layers);
    StableSort(layers, [](const auto& a, const auto& b) { return a->Owner->SortingOrder < b->Owner->SortingOrder; });
    std::vector<DrawItem> items;
    for (const auto& layer : layers) {
        for (Graphic* g : layer->Graphics) items.push_back({g, layer->Owner});
    }
    return items;
}

} // namespace engine
