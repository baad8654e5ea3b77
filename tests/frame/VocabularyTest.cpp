/*
 * Pins the game's shared texts, enum names, panel descriptors and default values to exact
 * expectations, then checks that JSON content reaches the fields of GameConfig. The last part goes
 * through the type registry: find the type, find each field by its JSON key, and let the field
 * read the value into a component. Types must be registered before that lookup.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "game/Constant.h"
#include "game/GameConfig.h"
#include "data/GameEnums.h"
#include "game/GameTypes.h"
#include "game/PickStudent.h"
#include "tests/support/FieldContextStub.h"

namespace {

// The blank is part of the value: "StartGame" has 9 letters and the constant 10 characters, "Run"
// has 3 and the constant 4. Code that types the word by hand gets a different string, so senders
// and receivers should both use the constant.
TEST(VocabularyTest, TwoMessageTypesEndWithABlank) {
    EXPECT_EQ(Constant::Message_StartGame, "StartGame ");
    EXPECT_EQ(Constant::Message_StartGame.size(), 10u);
    EXPECT_EQ(Constant::Message_Run, "Run ");
    EXPECT_EQ(Constant::Message_Run.size(), 4u);
    EXPECT_NE(Constant::Message_Run, "Run");
}

TEST(VocabularyTest, TextsAreExact) {
    // Spelling and case are compared letter by letter, including forms such as "RefrshPeople" and
    // "Obstract". Changing a constant means changing whatever else uses the same text.
    const std::pair<std::string, std::string> texts[] = {
        {Constant::Message_Language, "ChangeLanguage"},
        {Constant::Message_Prompt, "ShowPromptDialogBox"},
        {Constant::Message_LevelLoaded, "LevelLoaded"},
        {Constant::Message_RefrshPeople, "RefrshPeople"},
        {Constant::Message_TimeOut, "TimeOut"},
        {Constant::Message_LoseStudent, "LoseStudent"},
        {Constant::Message_LevelComplete, "LevelComplete"},
        {Constant::Prefab_Prompt, "Prefabs/UI/Prompt"},
        {Constant::Prefab_Level, "Prefabs/Levels/Level_0"},
        {Constant::Prefab_Coin, "Prefabs/UI/Coin"},
        {Constant::Name_UiParent, "UIPanel"},
        {Constant::Name_Canvas, "Canvas"},
        {Constant::Name_UICamera, "UICamera"},
        {Constant::Name_FlyParent, "FlyParent"},
        {Constant::layer.Layer_Default, "Default"},
        {Constant::layer.Layer_Obstract, "Obstract"},
        {Constant::layer.Layer_Road, "Road"},
        {Constant::tag.Tag_Untagged, "Untagged"},
        {Constant::tag.Tag_Student, "Student"},
        {Constant::tag.Tag_School, "School"},
        {Constant::tweenID.TweenID_Game, "Game"},
        {Constant::tweenID.TweenID_MeshFade, "MeshFade"},
        {Constant::tweenID.TweenID_ADMultiple, "ADMultiple"},
        {Constant::sound.Sound_Bg, "背景音乐"},
        {Constant::sound.Sound_Apear, "出现"},
        {Constant::sound.Sound_Drive, "开车"},
        {Constant::sound.Sound_Success, "成功"},
        {Constant::sound.Sound_PickUp, "接人"},
        {Constant::sound.Sound_Gold, "金币音"},
        {Constant::sound.Sound_Bump, "碰壁"},
        {Constant::path.Path_Config, "Assets/Resources/Configs/"},
        {Constant::path.Path_Perfume, "Sprites/Perfume/"},
        {Constant::path.Path_Shadow, "Sprites/Shadow/"},
    };
    for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);
    EXPECT_EQ(Constant::shopLv, 3);
    EXPECT_EQ(Constant::chestLv, 5);
    // Only the endings are compared, which leaves the leading part of these paths open.
    EXPECT_TRUE(Constant::path.Path_Json.ends_with("/BaseJsonData.json"));
    EXPECT_TRUE(Constant::path.Path_ExcelFolder.ends_with("/Art/Excel/"));
    EXPECT_TRUE(Constant::path.Path_AutoClass.ends_with("/Excels/Auto/"));
}

TEST(VocabularyTest, PanelDescriptorsTakeTheirNameFromThePath) {
    // Pointers to the constants themselves, so the descriptors under test are the ones the game
    // uses and not copies.
    const std::pair<const Frame::UIType*, std::string> panels[] = {
        {&Constant::MainUI, "MainUI"}, {&Constant::ShopUI, "ShopUI"}, {&Constant::GameUI, "GameUI"},
        {&Constant::EndUI, "EndUI"},   {&Constant::SetUI, "SetUI"},   {&Constant::SkinUI, "SkinUI"},
    };
    for (const auto& [type, name] : panels) {
        EXPECT_EQ(type->Name, name);
        EXPECT_EQ(type->Path, "Prefabs/UI/" + name);
    }
    // The name is whatever follows the last slash. Without a slash it is the whole path, and with
    // a slash at the end it is empty.
    EXPECT_EQ(Frame::UIType("Standalone").Name, "Standalone");
    EXPECT_EQ(Frame::UIType("a/b/").Name, "");
}

TEST(VocabularyTest, EnumValuesBecomeTheirOwnNames) {
    EXPECT_STREQ(ToString(BusAni::run), "run");
    EXPECT_STREQ(ToString(BusAni::aboard), "aboard");
    EXPECT_STREQ(ToString(StudentAni::Shangche), "Shangche");
    EXPECT_STREQ(ToString(StudentAni::Shake), "Shake");
    EXPECT_STREQ(ToString(GameState::Arrive), "Arrive");
    EXPECT_STREQ(ToString(DataType::Gem), "Gem");
    EXPECT_STREQ(ToString(Language::En), "En");
    EXPECT_STREQ(ToString(Expression::Injustice), "Injustice");
    // A value that matches no enumerator gives an empty string and not a null pointer, so the
    // result can be used as text without a check.
    EXPECT_STREQ(ToString(static_cast<GameState>(9)), "");
    // The numbers are held as well, so an enumerator put in front of these cannot shift them
    // unnoticed.
    EXPECT_EQ(static_cast<int>(GameState::End), 5);
    EXPECT_EQ(static_cast<int>(MenuType::Menu3), 3);
}

TEST(VocabularyTest, APickStudentStartsWithItsRisingTime) {
    PickStudent pick;
    EXPECT_FLOAT_EQ(pick.uptime, 0.8f);
    // No student is attached at first, so code that uses a new PickStudent must set or test it.
    EXPECT_FALSE(pick.student);
}

// Reads fields the way the prefab loader does, collecting its error lines.
using TestContext = enginetest::FieldContextStub;

TEST(VocabularyTest, ContentSetsTheGameConfigFields) {
    RegisterGameTypes();
    const engine::ComponentType* type = engine::ComponentRegistry::Find("GameConfig");
    ASSERT_NE(type, nullptr);
    engine::World world;
    auto* config = world.CreateNode("GameManager")->AddComponent<GameConfig>();
    // Reads the default before any content is applied, which shows that the later 12.5 came from
    // the JSON.
    EXPECT_FLOAT_EQ(config->MoveSpeed, 10);

    const auto json = engine::Json::parse(R"({
        "MoveSpeed": 12.5,
        "cameraArgs": [{"Pos": [1, 2, 3], "Rot": [30, 90, 0]}, {"Pos": [0, 5, -4]}],
        "LevelDis": [60, 80],
        "LevelRemainDis": [10, 15]
    })");
    // Gathers the errors of all the reads, so one check after the loop covers every field.
    TestContext ctx;
    for (const auto& [name, value] : json.items()) {
        const auto* field = type->FindField(name);
        // Stops the test on an unknown key, because the next line uses the pointer.
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->Read(*config, value, ctx)) << name;
    }
    EXPECT_TRUE(ctx.Errors.empty());
    EXPECT_FLOAT_EQ(config->MoveSpeed, 12.5f);
    // Asserted before the indexing below, which needs both entries to exist.
    ASSERT_EQ(config->cameraArgs.size(), 2u);
    EXPECT_EQ(config->cameraArgs[0].Pos, engine::Vec3(1, 2, 3));
    EXPECT_EQ(config->cameraArgs[0].Rot, engine::Vec3(30, 90, 0));
    EXPECT_EQ(config->cameraArgs[1].Rot, engine::Vec3(0, 0, 0)) << "a missing member keeps its default";
    EXPECT_EQ(config->LevelDis, (std::vector<float>{60, 80}));
    EXPECT_EQ(config->LevelRemainDis, (std::vector<float>{10, 15}));

    TestContext bad;
    // A text where a list is expected makes Read return false and adds one error. The earlier 60
    // and 80 must survive, so a failed read may not clear the list first.
    EXPECT_FALSE(type->FindField("LevelDis")->Read(*config, engine::Json("far"), bad));
    EXPECT_EQ(bad.Errors.size(), 1u);
    EXPECT_EQ(config->LevelDis, (std::vector<float>{60, 80}));
}

} // namespace
