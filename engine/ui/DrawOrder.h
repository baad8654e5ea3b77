#pragma once
// The order canvases draw their graphics in, back to front. Each root canvas, and each nested
// canvas that overrides the sorting, forms a layer; layers draw by sorting order (ties: scene
// order). Inside a layer the tree draws depth first: a node before its children, earlier
// siblings before later ones, nested canvases in their place. The pointer ray cast reads the
// same order backwards, so what draws on top is hit first.

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class World;

struct DrawItem {
    Graphic* Element = nullptr;
    // The canvas whose sorting order the graphic draws with.
    Canvas* Layer = nullptr;
};

// Active, enabled graphics under active, enabled canvases.
std::vector<DrawItem> CollectDrawOrder(const World& world);

} // namespace engine
