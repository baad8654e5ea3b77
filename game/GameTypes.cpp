/*
 * Joins the game's components to the component registry; RegisterGameTypes calls RegisterType on
 * six classes in turn.
 */
#include "game/GameTypes.h"

#include "engine/content/ComponentRegistry.h"
#include "game/AniEventManager.h"
#include "game/CarControl.h"
#include "game/GameConfig.h"
#include "game/GameControl.h"
#include "game/GameManager.h"
#include "game/StudentControl.h"

void GameConfig::RegisterType() {
    // Content finds the type and its fields by these strings, so renaming one breaks content that
    // uses it, although the member pointer still compiles.
    engine::ComponentRegistry::Register<GameConfig>("GameConfig")
        .Field("MoveSpeed", &GameConfig::MoveSpeed)
        .Field("cameraArgs", &GameConfig::cameraArgs)
        .Field("LevelDis", &GameConfig::LevelDis)
        .Field("LevelRemainDis", &GameConfig::LevelRemainDis);
}

void AniEventManager::RegisterType() { engine::ComponentRegistry::Register<AniEventManager>("AniEventManager"); }

void RegisterGameTypes() {
    GameConfig::RegisterType();
    GameManager::RegisterType();
    GameControl::RegisterType();
    CarControl::RegisterType();
    StudentControl::RegisterType();
    AniEventManager::RegisterType();
}
