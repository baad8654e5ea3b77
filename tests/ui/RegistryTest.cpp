/*
 * Builds UI components from JSON by content name and checks what arrives in their typed fields.
 * AddFromContent finds the type in ComponentRegistry, adds it to a node and passes each JSON value
 * to the field of the same key, while Reader answers node lookups and gathers errors for the tests
 * to inspect. The Registry fixture registers the types before a test body runs, on top of the
 * world and canvas from UiWorld. One test goes on to send pointer events, so a binding read from
 * content is checked up to the method it calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiTypes.h"

using namespace engine;
using namespace uitest;

namespace {

// Stands in for the prefab reader: nodes resolve by name under one root.
class Reader : public FieldContext {
public:
    // Keeps a reference, so the root node must outlive the reader.
    explicit Reader(Node& root) : root(root) {}
    std::vector<std::string> Errors;
    void Error(std::string_view message) override { Errors.emplace_back(message); }
    void ResolveNode(const std::string& path, std::function<void(Node*)> assign) override {
        // Assigns before returning, so the node must already exist when its field is read. A name
        // that is not found adds nothing to Errors.
        assign(path.empty() ? nullptr : path == "." ? &root : root.Find(path));
    }
    // Needs a non-null node. Below the root the bare name stands for the path, so names must be
    // unique to lead back to the same node.
    std::optional<std::string> PathOf(const Node* node) const override {
        if (node == &root) return std::string(".");
        return node->Name();
    }
    void Push(std::string_view) override {}
    void Pop() override {}

private:
    Node& root;
};

// Adds a component by its content name and reads its fields in the JSON's order.
Component* AddFromContent(Node& node, const char* type, const Json& fields, Reader& reader) {
    const ComponentType* t = ComponentRegistry::Find(type);
    // An unknown type gives null, which survives the callers' static_cast and is stopped by their
    // ASSERT_NE.
    if (!t) return nullptr;
    Component* c = t->Add(node);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const ComponentType::FieldInfo* f = t->FindField(it.key());
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; an
        // unknown key fails the test and the remaining fields are still read.
        EXPECT_NE(f, nullptr) << type << "." << it.key();
        if (f) f->Read(*c, it.value(), reader);
    }
    return c;
}

// A receiver that content can bind a click to.
class ClickCounter : public Component {
public:
    ENGINE_COMPONENT(ClickCounter)
    int Clicks = 0;
    void Count() { ++Clicks; }
};

class Registry : public UiWorld {
protected:
    // The fixture is built anew for each test, so tests sharing a process register the same names
    // repeatedly and the registry has to accept that.
    Registry() {
        RegisterUiTypes();
        ComponentRegistry::Register<ClickCounter>("ClickCounter").Method("Count", &ClickCounter::Count);
    }
};

TEST_F(Registry, EveryComponentIsRegistered) {
    for (const char* name : {"Canvas", "RectTransform", "Image", "Text", "Button", "CanvasGroup",
                             "VerticalLayoutGroup", "HorizontalLayoutGroup", "ContentSizeFitter"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

TEST_F(Registry, APrefabRectangleThatCoversItsParent) {
    Reader reader(*canvasNode);
    Node* node = world.CreateNode("uiParents", canvasNode);
    auto* rect = static_cast<RectTransform*>(AddFromContent(
        *node, "RectTransform",
        Json::parse(R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]})"),
        reader));
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(reader.Errors.empty());
    // The anchors span the whole parent and sizeDelta adds nothing: 1 * 1080 + 0 wide and 1 * 1920
    // + 0 high.
    ExpectRect(rect->WorldRect(), 0, 0, 1080, 1920, "covers the canvas");
}

TEST_F(Registry, ImageAndButtonFields) {
    Reader reader(*canvasNode);
    // The rectangle decides where the click below can land, and the name is what targetGraphic
    // looks up under the canvas.
    Node* node = &AddRect(world, "PressBtn", canvasNode, At(0, 0, 10, 10))->GetNode();
    auto* image = static_cast<Image*>(AddFromContent(
        *node, "Image",
        Json::parse(R"({"color": "#FF000080", "type": "Filled", "fillMethod": "Radial90", "fillOrigin": 2,
                        "fillClockwise": false, "fillAmount": 1.5, "raycastTarget": false})"),
        reader));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Type, ImageType::Filled);
    EXPECT_EQ(image->Method, FillMethod::Radial90);
    EXPECT_EQ(image->FillOrigin, 2);
    EXPECT_FALSE(image->FillClockwise);
    EXPECT_EQ(image->FillAmount(), 1) << "clamped on the way in";
    EXPECT_FALSE(image->RaycastTarget);
    EXPECT_FLOAT_EQ(image->GetColor().R, 1);
    // The last two hex digits are alpha: 0x80 is 128, about 0.502 of 255.
    EXPECT_NEAR(image->GetColor().A, 128 / 255.0f, 1e-3);

    auto* button = static_cast<Button*>(AddFromContent(
        *node, "Button",
        Json::parse(R"({"interactable": false, "targetGraphic": "PressBtn", "colors": {"pressedColor": [0.5, 0.5, 0.5]},
                        "onClick": [{"target": "@Counter", "component": "ClickCounter", "method": "Count"}]})"),
        reader));
    ASSERT_NE(button, nullptr);
    // Prints each message as its own failure, which says more than a check for an empty list.
    for (const auto& e : reader.Errors) ADD_FAILURE() << e;
    EXPECT_FALSE(button->Interactable);
    // Content gives three components, so alpha must be filled in as 1.
    EXPECT_EQ(button->Colors.PressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_EQ(button->OnClick.Bindings.size(), 1u);
    EXPECT_EQ(button->Target(), image);

    // The click reaches the bound method through the pointer.
    auto* counter = world.CreateNode("Counter")->AddComponent<ClickCounter>();
    // Content set both flags to false. They must be on before the pointer events, or the image is
    // not hit and the button ignores the press. The counter node is also newer than the binding,
    // so its target has to be found after the read.
    button->Interactable = true;
    image->RaycastTarget = true;
    // Screen turns (5, 5) into pixel (5, 1915), the middle of the 10 by 10 button in the
    // lower-left corner.
    world.GetService<EventSystem>().PointerDown(Screen(5, 5));
    world.GetService<EventSystem>().PointerUp(Screen(5, 5));
    EXPECT_EQ(counter->Clicks, 1);
}

TEST_F(Registry, LayoutGroupFields) {
    Reader reader(*canvasNode);
    Node* node = world.CreateNode("Content", canvasNode);
    node->AddComponent<RectTransform>();
    auto* group = static_cast<VerticalLayoutGroup*>(AddFromContent(
        *node, "VerticalLayoutGroup",
        Json::parse(R"({"padding": {"left": 1, "right": 2, "top": 10, "bottom": 20}, "spacing": 5,
                        "childAlignment": "MiddleCenter", "childForceExpandHeight": false})"),
        reader));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(reader.Errors.empty());
    EXPECT_EQ(group->Padding.Top, 10);
    EXPECT_EQ(group->Padding.Bottom, 20);
    EXPECT_EQ(group->Padding.Right, 2);
    EXPECT_FLOAT_EQ(group->Spacing, 5);
    EXPECT_EQ(group->ChildAlignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(group->ChildForceExpandHeight);
    // Absent from the JSON, so this checks that a partial read keeps the default.
    EXPECT_TRUE(group->ChildForceExpandWidth);
}

TEST_F(Registry, WrongFieldTypesAreReportedAndLeaveTheDefault) {
    Reader reader(*canvasNode);
    Node* node = world.CreateNode("Group", canvasNode);
    auto* group = static_cast<CanvasGroup*>(AddFromContent(*node, "CanvasGroup", Json::parse(R"({"alpha": "half"})"), reader));
    // A bad value does not stop the load: the component is still added and returned.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(reader.Errors.size(), 1u);
    EXPECT_FLOAT_EQ(group->Alpha, 1);
}

} // namespace
