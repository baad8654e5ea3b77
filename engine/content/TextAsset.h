#pragma once
// A plain text or JSON file as a resource: tables, translations, settings.

#include <memory>
#include <string>

#include "engine/content/Resource.h"

namespace engine {

class TextAsset : public Resource {
public:
    explicit TextAsset(std::string text) : text(std::move(text)) {}
    const std::string& Text() const { return text; }

    // The loader behind ".json" and ".txt".
    static std::shared_ptr<Resource> Load(const LoadRequest& request);

private:
    std::string text;
};

} // namespace engine
