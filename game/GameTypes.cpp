#include "game/GameTypes.h"

#include "engine/content/ComponentRegistry.h"
#include "game/GameConfig.h"

void GameConfig::RegisterType() {
    engine::ComponentRegistry::Register<GameConfig>("GameConfig")
        .Field("MoveSpeed", &GameConfig::MoveSpeed)
        .Field("cameraArgs", &GameConfig::cameraArgs)
        .Field("LevelDis", &GameConfig::LevelDis)
        .Field("LevelRemainDis", &GameConfig::LevelRemainDis);
}

void RegisterGameTypes() { GameConfig::RegisterType(); }
