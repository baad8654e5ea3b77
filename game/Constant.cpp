/*
 * Defines the storage behind the static members of Constant and builds the values during static
 * initialization. Nothing here changes at run time: other code looks up messages, prefabs and
 * nodes by these texts, so an edit reaches each user of the name at once. Statics of another
 * translation unit must not read them while being initialized themselves, because the order
 * between units is not fixed.
 */
#include "game/Constant.h"

#include "engine/core/Application.h"

// Runs during static initialization, so both Application path calls must already work before the
// engine has been started. Three paths hang on those calls; the others are fixed relative texts.
ConfigPath::ConfigPath()
    : Path_Json(engine::Application::PersistentDataPath() + "/BaseJsonData.json"),
      Path_ExcelFolder(engine::Application::DataPath() + "/Art/Excel/"),
      Path_Config("Assets/Resources/Configs/"),
      Path_AutoClass(engine::Application::DataPath() + "/Excels/Auto/"),
      Path_Perfume("Sprites/Perfume/"),
      Path_Shadow("Sprites/Shadow/") {}

// One translation unit, so these are made in the order written.
const ConfigPath Constant::path;
// No initializer is needed on these const records: the default member initializers in the header
// supply the texts.
const ConfigLayer Constant::layer;
const ConfigTag Constant::tag;
const ConfigAnimator Constant::animator;
const ConfigSound Constant::sound;
const ConfigTweenID Constant::tweenID;

const std::string Constant::Message_Language = "ChangeLanguage";
const std::string Constant::Message_Prompt = "ShowPromptDialogBox";
const std::string Constant::Message_LevelLoaded = "LevelLoaded";
const std::string Constant::Message_LevelLoadError = "LevelLoadError";
const std::string Constant::Message_RefrshPeople = "RefrshPeople";
const std::string Constant::Message_TimeOut = "TimeOut";
const std::string Constant::Message_LoseStudent = "LoseStudent";
const std::string Constant::Message_LevelComplete = "LevelComplete";
const std::string Constant::Message_StartGame = "StartGame ";
const std::string Constant::Message_Run = "Run ";

const std::string Constant::Prefab_Prompt = "Prefabs/UI/Prompt";
const std::string Constant::Prefab_Level = "Prefabs/Levels/Level_0";
const std::string Constant::Prefab_Coin = "Prefabs/UI/Coin";

const std::string Constant::Name_UiParent = "UIPanel";
const std::string Constant::Name_Canvas = "Canvas";
const std::string Constant::Name_UICamera = "UICamera";
const std::string Constant::Name_FlyParent = "FlyParent";

const Frame::UIType Constant::MainUI("Prefabs/UI/MainUI");
const Frame::UIType Constant::ShopUI("Prefabs/UI/ShopUI");
const Frame::UIType Constant::GameUI("Prefabs/UI/GameUI");
const Frame::UIType Constant::EndUI("Prefabs/UI/EndUI");
const Frame::UIType Constant::SetUI("Prefabs/UI/SetUI");
const Frame::UIType Constant::SkinUI("Prefabs/UI/SkinUI");
