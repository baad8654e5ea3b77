#pragma once
// The game's fixed vocabulary: named strings grouped in records, message types, resource
// paths and the panel descriptors. Everything is compared as exact, case-sensitive text;
// two message types end with a blank ("StartGame ", "Run ").

#include <cstdint>
#include <string>

#include "frame/UIType.h"

// No operation reads these; kept with the vocabulary.
struct ConfigPath {
    ConfigPath();
    std::string Path_Json;
    std::string Path_ExcelFolder;
    std::string Path_Config;
    std::string Path_AutoClass;
    std::string Path_Perfume;
    std::string Path_Shadow;
};

// Physics layer names.
struct ConfigLayer {
    std::string Layer_Default = "Default";
    std::string Layer_Obstract = "Obstract";
    std::string Layer_Road = "Road";
};

// Tags of scene objects.
struct ConfigTag {
    std::string Tag_Untagged = "Untagged";
    std::string Tag_Student = "Student";
    std::string Tag_School = "School";
};

// Ids shared by tasks and tweens; everything of the running level carries TweenID_Game.
struct ConfigTweenID {
    std::string TweenID_Game = "Game";
    std::string TweenID_MeshFade = "MeshFade";
    std::string TweenID_ADMultiple = "ADMultiple";
};

// Names of clips in the sound manager's table.
struct ConfigSound {
    std::string Sound_Bg = "背景音乐";
    std::string Sound_Apear = "出现";
    std::string Sound_Drive = "开车";
    std::string Sound_Success = "成功";
    std::string Sound_PickUp = "接人";
    std::string Sound_Bump = "碰壁";
    std::string Sound_Gold = "金币音";
};

struct ConfigAnimator {};

class Constant {
public:
    Constant() = default;

    // Made once, in this order, with the program's static data; never replaced.
    static const ConfigPath path;
    static const ConfigLayer layer;
    static const ConfigTag tag;
    static const ConfigAnimator animator;
    static const ConfigSound sound;
    static const ConfigTweenID tweenID;

    static constexpr std::int32_t shopLv = 3;
    static constexpr std::int32_t chestLv = 5;

    static const std::string Message_Language;
    static const std::string Message_Prompt;
    static const std::string Message_LevelLoaded;
    // Posted when the level cannot load; m_string holds the one-line reason.
    static const std::string Message_LevelLoadError;
    static const std::string Message_RefrshPeople;
    static const std::string Message_TimeOut;
    static const std::string Message_LoseStudent;
    static const std::string Message_LevelComplete;
    static const std::string Message_StartGame;
    static const std::string Message_Run;

    static const std::string Prefab_Prompt;
    // The level number follows in decimal: "Prefabs/Levels/Level_01".
    static const std::string Prefab_Level;
    static const std::string Prefab_Coin;

    static const std::string Name_UiParent;
    static const std::string Name_Canvas;
    static const std::string Name_UICamera;
    static const std::string Name_FlyParent;

    static const Frame::UIType MainUI;
    static const Frame::UIType ShopUI;
    static const Frame::UIType GameUI;
    static const Frame::UIType EndUI;
    static const Frame::UIType SetUI;
    static const Frame::UIType SkinUI;
};
