#pragma once
// General static helpers: the delay routine of every task, shared text builders, child and
// layer operations and debug printing. The data room adds the localised texts under the same
// name: Data::Utils (data/GameSystem.h).

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

namespace Frame {

class Utils {
public:
    // Waits `seconds` of game time, then ends.
    static engine::Routine Delay(float seconds);

    // The shared builder, always handed out empty; the next call empties it again.
    static std::string& GetShareStringBuilder();

    // Fills "{0}", "{1}" ... from the arguments ("{{" and "}}" are braces). A placeholder
    // with no argument is left as written, with one error line.
    template <class... Args>
    static std::string Format(std::string_view src, const Args&... args) {
        std::vector<std::string> texts{ToText(args)...};
        return FormatTexts(src, texts);
    }
    static std::string FormatTexts(std::string_view src, const std::vector<std::string>& args);

    static std::string Concat(std::string_view s1, std::string_view s2);
    static std::string Concat(std::string_view s1, std::string_view s2, std::string_view s3);

    // Every child present at the call goes at the end of the frame.
    static void DestoryChildren(engine::Node* _trans);
    static void HideChildren(engine::Node* _trans);
    static void ShowChildren(engine::Node* _trans);
    // The node and every active node below it move to the named layer.
    static void ChangeLayer(engine::Node* _trans, std::string_view _layerName);

    // A world point in canvas units from the canvas's lower-left corner (no centring); a
    // point behind the camera is mirrored as the projection gives it.
    static engine::Vec2 WorldToUIPosition(const engine::RectTransform* _canvasRect, const engine::Camera* _camera, engine::Vec3 _worldPosition);

    static void PrintIntArray(const std::vector<int>& arr);
    static void PrintBoolArray(const std::vector<bool>& arr);

    static void ResetForTests();

    // A value as the game prints it: numbers in their shortest exact form, bools as True/False.
    static std::string ToText(bool value) { return value ? "True" : "False"; }
    static std::string ToText(const char* value) { return value ? value : ""; }
    static std::string ToText(std::string_view value) { return std::string(value); }
    static std::string ToText(const std::string& value) { return value; }
    template <class T>
        requires std::is_arithmetic_v<T>
    static std::string ToText(T value) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }

private:
    static std::string& Builder();
};

} // namespace Frame
