#include "data/GameData.h"

namespace Frame {

void GameData::LoadCofig() { translation = Translations{}; }

} // namespace Frame
