/*
 * Hands registration to UIText, the one type registered here.
 */
#include "data/DataTypes.h"

#include "data/UIText.h"

namespace Frame {

void RegisterDataTypes() { UIText::RegisterType(); }

} // namespace Frame
