#pragma once
// A field context outside any prefab, for the tests of field codecs and registered types:
// it keeps every error line, resolves every node reference to none and gives nodes no path.
// With `withPointer`, an error line starts with the JSON pointer steps in hand ("/a/0: ...").

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"

namespace enginetest {

class FieldContextStub : public engine::FieldContext {
public:
    explicit FieldContextStub(bool withPointer = false) : withPointer(withPointer) {}

    std::vector<std::string> Errors;
    std::vector<std::string> Steps;

    void Error(std::string_view message) override {
        if (!withPointer) {
            Errors.emplace_back(message);
            return;
        }
        std::string pointer;
        for (const auto& s : Steps) pointer += "/" + s;
        Errors.push_back(pointer + ": " + std::string(message));
    }
    void ResolveNode(const std::string&, std::function<void(engine::Node*)> assign) override { assign(nullptr); }
    std::optional<std::string> PathOf(const engine::Node*) const override { return std::nullopt; }
    void Push(std::string_view step) override { Steps.emplace_back(step); }
    void Pop() override { Steps.pop_back(); }

private:
    bool withPointer;
};

} // namespace enginetest
