// The label forms of the localisation operations: they need the UI toolkit's text and fonts.

#include <string>

#include "data/GameData.h"
#include "data/Localisation.h"
#include "engine/content/Resource.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "data/GameSystem.h"

namespace Data {

using namespace Frame;

std::string Utils::GetText(const std::string& text, engine::Text* uiText, int CNFont, int ENFont) {
    GameData& data = GameData::Instance();
    const Language language = data.JsonData().PlayerData.language;
    std::string result = Translate(data.translation, language, text);
    if (uiText) {
        // Font and size follow the language even when no row matched.
        uiText->SetFont(GetFont());
        uiText->FontSize = IsEnglish(language) ? ENFont : CNFont;
        uiText->SetText(result);
    }
    return result;
}

std::shared_ptr<engine::Font> Utils::GetFont() {
    // Loaded afresh each call: fonts are few, and the folder is the authority.
    for (const std::shared_ptr<engine::Font>& font : engine::Resources::LoadAll<engine::Font>("Fonts")) {
        if (!font) continue;
        const std::string name = font->Name();
        if (name.find("IMPACT") != std::string::npos && name.find(".meta") == std::string::npos) return font;
    }
    return nullptr;
}

} // namespace Data
