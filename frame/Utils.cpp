/*
 * Builds text, waits, and changes node trees. Text is put together in two static buffers:
 * Builder's serves the functions here and the other is handed to callers, so a view of the
 * callers' buffer can be passed to Concat or FormatTexts without being emptied. Both getters clear
 * their buffer and register the reset on first use. Formatting and joining return copies, because
 * the next call overwrites the buffer. The node helpers do nothing for a null node.
 */
#include "frame/Utils.h"

#include "engine/core/Camera.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/World.h"
#include "frame/StaticState.h"


namespace Frame {

namespace {
// Made once; every text operation reuses them instead of making a builder per call.
std::string stringBuilder;
std::string shareStringBuilder;
void RegisterReset();
} // namespace

// The resume after the wait finds the routine's end, and that is what finishes a task built on it.
engine::Routine Utils::Delay(float seconds) { co_yield engine::Wait::Seconds(seconds); }

namespace {
void RegisterReset() {
    static const bool registered = (StaticState::Register(&Utils::ResetForTests), true);
    (void)registered;
}
} // namespace

std::string& Utils::Builder() {
    RegisterReset();
    stringBuilder.clear();
    return stringBuilder;
}

std::string& Utils::GetShareStringBuilder() {
    RegisterReset();
    shareStringBuilder.clear();
    return shareStringBuilder;
}

void Utils::ResetForTests() {
    // Swapping with a temporary also releases the capacity, which clear may keep.
    std::string().swap(stringBuilder);
    std::string().swap(shareStringBuilder);
}

std::string Utils::FormatTexts(std::string_view src, const std::vector<std::string>& args) {
    std::string& b = Builder();
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        // "{{0}}" comes out as "{0}": skipping the second brace keeps it from opening a
        // placeholder.
        if ((c == '{' || c == '}') && i + 1 < src.size() && src[i + 1] == c) {
            b += c;
            ++i;
            continue;
        }
        if (c != '{') {
            b += c;
            continue;
        }
        // For "a{1}b" with the arguments x and y, i is 1 and close is 3, the digits "1" select y,
        // and the scan goes on after close, giving "ayb".
        size_t close = src.find('}', i);
        int index = -1;
        if (close != std::string_view::npos && close > i + 1) {
            std::string_view digits = src.substr(i + 1, close - i - 1);
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The whole span must be a number: "{0:F2}" parses 0 but stops at the colon, so it is
            // refused like "{}".
            if (ec != std::errc() || end != digits.data() + digits.size()) index = -1;
        }
        if (index < 0 || static_cast<size_t>(index) >= args.size()) {
            engine::Log::Error("Format: no argument for the placeholder at " + std::to_string(i) + " in \"" + std::string(src) + "\"");
            // With no closing brace the rest is copied and the loop must end: npos would wrap to 0
            // at the next ++i and scan the text again.
            if (close == std::string_view::npos) {
                b.append(src.substr(i));
                break;
            }
            b.append(src.substr(i, close - i + 1));
        } else {
            b += args[static_cast<size_t>(index)];
        }
        i = close;
    }
    return std::string(b);
}

std::string Utils::Concat(std::string_view s1, std::string_view s2) {
    std::string& b = Builder();
    b.append(s1).append(s2);
    return std::string(b);
}

std::string Utils::Concat(std::string_view s1, std::string_view s2, std::string_view s3) {
    std::string& b = Builder();
    b.append(s1).append(s2).append(s3);
    return std::string(b);
}

void Utils::DestoryChildren(engine::Node* _trans) {
    if (!_trans) return;
    // Destruction waits for the end of the frame, so the child list holds still meanwhile.
    for (int i = 0; i < _trans->ChildCount(); ++i) _trans->GetWorld().Destroy(*_trans->Child(i));
}

void Utils::HideChildren(engine::Node* _trans) {
    if (!_trans || _trans->ChildCount() == 0) return;
    for (engine::Node* child : _trans->Children()) child->SetActive(false);
}

void Utils::ShowChildren(engine::Node* _trans) {
    if (!_trans || _trans->ChildCount() == 0) return;
    for (engine::Node* child : _trans->Children()) child->SetActive(true);
}

void Utils::ChangeLayer(engine::Node* _trans, std::string_view _layerName) {
    if (!_trans) return;
    int layer = engine::Layers::NameToLayer(_layerName);
    if (layer < 0) {
        engine::Log::Error("ChangeLayer: no layer named \"" + std::string(_layerName) + "\"");
        return;
    }
    _trans->SetLayer(layer);
    std::vector<engine::Node*> stack = _trans->Children();
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        // An inactive node also shields its whole subtree, as its children are not pushed; the
        // starting node is moved whatever its state.
        if (!n->ActiveInHierarchy()) continue;
        n->SetLayer(layer);
        for (engine::Node* child : n->Children()) stack.push_back(child);
    }
}

engine::Vec2 Utils::WorldToUIPosition(const engine::RectTransform* _canvasRect, const engine::Camera* _camera, engine::Vec3 _worldPosition) {
    if (!_canvasRect || !_camera) return {0, 0};
    engine::Vec3 viewport = _camera->WorldToViewportPoint(_worldPosition);
    // Both coordinates change sign behind the camera, so a viewport x of 0.25 on a canvas 1920
    // wide gives -480 instead of 480.
    if (viewport.z < 0) {
        viewport.x = -viewport.x;
        viewport.y = -viewport.y;
    }
    engine::Rectangle rect = _canvasRect->Rect();
    return {viewport.x * rect.Width, viewport.y * rect.Height};
}

void Utils::PrintIntArray(const std::vector<int>& arr) {
    std::string& b = Builder();
    b += "int[]:";
    for (size_t i = 0; i < arr.size(); ++i) {
        if (i > 0) b += ',';
        // ToText does not use the shared buffer, so b keeps its contents. The values 1 and 2 print
        // as "int[]:1,2", an empty array as "int[]:".
        b += ToText(arr[i]);
    }
    engine::Log::Info(b);
}

void Utils::PrintBoolArray(const std::vector<bool>& arr) {
    std::string& b = Builder();
    b += "bool[]:";
    for (size_t i = 0; i < arr.size(); ++i) {
        if (i > 0) b += ',';
        b += arr[i] ? "True" : "False";
    }
    engine::Log::Info(b);
}

} // namespace Frame
