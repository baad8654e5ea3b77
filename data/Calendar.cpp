#include "data/GameData.h"

namespace Frame {

void GameData::SignToday() {}
void GameData::RefreshDay(std::string _refreshData) { jsonData.PlayerData.refreshData = std::move(_refreshData); }

} // namespace Frame
