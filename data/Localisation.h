#pragma once
// The interface language: chosen once from the device, stored in the save, and used to swap
// each label between the two texts of one row of the translation table.

#include "data/Vocabulary.h"

namespace Frame {

// Sets the save's language from the device's system language and announces the change.
void AdaptLanguage();

} // namespace Frame
