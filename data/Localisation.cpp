#include "data/Localisation.h"

#include <string_view>

#include "data/GameData.h"
#include "engine/core/Application.h"

namespace Frame {

void AdaptLanguage() {
    const std::string_view name = engine::SystemLanguageName(engine::Application::SystemLanguage());
    const bool chinese = name == "ChineseSimplified" || name == "ChineseTraditional" || name == "Chinese";
    GameData::Instance().JsonData().PlayerData.language = chinese ? Language::Ch : Language::En;
}

} // namespace Frame
