#pragma once
// The interface language: chosen once from the device, stored in the save, and used to swap
// each label between the two texts of one row of the translation table. The operations the
// game calls are GameSystem::AdaptLanguage and Utils::GetText / GetFont (data/GameSystem.h),
// defined here and in LocalisedText.cpp.

#include <string>
#include <string_view>

#include "data/Tables.h"
#include "frame/CommonEnums.h"

namespace Frame {

// The message that makes every label look itself up again (Constant::Message_Language).
inline constexpr const char* MessageLanguage = "ChangeLanguage";

// English selects the EN column; Chinese, None and anything else select CN.
bool IsEnglish(Language language);

// The other column's text of the first row whose text in the opposite column equals `text`
// exactly; `text` itself when no row matches.
std::string Translate(const Translations& table, Language language, std::string_view text);

} // namespace Frame
