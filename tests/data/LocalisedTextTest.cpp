#include <any>

#include "SaveFixture.h"
#include "data/Localisation.h"
#include "data/DataTypes.h"
#include "data/UIText.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Resource.h"
#include "engine/core/Node.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "data/GameSystem.h"
#include "frame/GameSystem.h"
#include "frame/Utils.h"

using namespace Frame;

namespace {

// Every glyph as wide as the size: enough for labels that are never drawn.
class FixedFont : public engine::Font {
public:
    float Advance(char32_t, float size) const override { return size; }
    float LineHeight(float size) const override { return size * 1.2f; }
};

class LocalisedText : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // Lets the resource system load the placeholder files below as fonts; their contents are
        // never parsed.
        engine::Resources::RegisterLoader<engine::Font>({".testfont"}, [](const engine::LoadRequest&) {
            return std::make_shared<FixedFont>();
        });
        std::filesystem::create_directories(folder / "content/Fonts");
        // Body lacks the marker in its name and the .meta entry has it but must be passed over, so
        // the choice of font is put to the test.
        for (const char* name : {"Body", "Display-IMPACT.meta", "Display-IMPACT", "Second-IMPACT"}) {
            std::ofstream(folder / "content/Fonts" / (std::string(name) + ".testfont")) << "font";
        }
        UseContent(folder / "content");
        // Two rows share one Chinese text on purpose: going to English the first row wins and
        // gives Start, while going back from Go still finds the Chinese.
        Data().translation = Translations{{{"开始", "Start"}, {"开始", "Go"}, {"重新开始", "Restart"}, {"第{0}关", "Level {0}"},
                                           {"金币", "Coins"}}};
        label = world.CreateNode("Label")->AddComponent<engine::Text>();
    }
    // The cached fonts belong to this test's folder and must not answer a later test.
    void TearDown() override {
        engine::Resources::ClearCache();
        SaveFixture::TearDown();
    }
    static void UseContent(const std::filesystem::path& root) {
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
    }
    static void Speak(Language language) { PlayerData().language = language; }

    engine::Text* label = nullptr;
};

TEST_F(LocalisedText, EnglishShowsTheRowsEnglishAtTheEnglishSize) {
    Speak(Language::En);
    label->SetText("开始");
    EXPECT_EQ(Data::Utils::GetText("开始", label, 30, 20), "Start");
    EXPECT_EQ(label->GetText(), "Start");
    EXPECT_EQ(label->FontSize, 20);
    ASSERT_NE(label->GetFont(), nullptr);
    EXPECT_EQ(label->GetFont()->Name(), "Display-IMPACT") << "the first IMPACT font that is not a .meta";
}

TEST_F(LocalisedText, ChineseAndNoneShowTheChineseAtTheChineseSize) {
    for (Language language : {Language::Ch, Language::None}) {
        EXPECT_EQ(Data::Utils::GetText("Go", label, 30, 20), "开始");
        EXPECT_EQ(label->GetText(), "开始");
        EXPECT_EQ(label->FontSize, 30);
        Speak(language);
    }
}

// In English only the Chinese column is searched, so a text that is already English finds no row
// and comes back unchanged. The label is still restyled.
TEST_F(LocalisedText, AnUnmatchedTextStaysButTakesFontAndSize) {
    Speak(Language::En);
    EXPECT_EQ(Data::Utils::GetText("Start", label, 30, 20), "Start");
    EXPECT_EQ(label->FontSize, 20);
    EXPECT_NE(label->GetFont(), nullptr);
}

TEST_F(LocalisedText, WithoutALabelOnlyTheTextIsTranslated) {
    Speak(Language::En);
    label->SetText("x");
    EXPECT_EQ(Data::Utils::GetText("重新开始", nullptr, 30, 20), "Restart");
    EXPECT_EQ(label->GetText(), "x");
    EXPECT_EQ(label->GetFont(), nullptr);
}

TEST_F(LocalisedText, NoDisplayFontLeavesTheLabelWithoutOne) {
    std::filesystem::remove(folder / "content/Fonts/Display-IMPACT.testfont");
    std::filesystem::remove(folder / "content/Fonts/Second-IMPACT.testfont");
    // The cache is cleared again, or the removed fonts could still be found in it.
    UseContent(folder / "content");
    // Given a font beforehand, the label shows that a failed font search takes it away and does
    // not leave the old one.
    label->SetFont(std::make_shared<FixedFont>());
    EXPECT_EQ(Data::Utils::GetFont(), nullptr);
    Data::Utils::GetText("开始", label, 30, 20);
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_EQ(label->GetText(), "开始");
}

TEST_F(LocalisedText, TheArgumentFormRewritesTextArgumentsInPlace) {
    Speak(Language::En);
    std::vector<std::any> args{std::string("金币"), 12, 2.5f, std::string("Coins"), "开始"};
    // Template and argument are looked up separately, giving Level {0} and Coins, and then joined.
    // The arguments beyond {0} are not used in the text but are translated all the same.
    EXPECT_EQ(Data::Utils::GetText("第{0}关", nullptr, args), "Level Coins") << "arguments are translated before the fill";
    EXPECT_EQ(std::any_cast<std::string>(args[0]), "Coins");
    EXPECT_EQ(std::any_cast<int>(args[1]), 12) << "numbers are left alone";
    EXPECT_EQ(std::any_cast<std::string>(args[3]), "Coins") << "no row has CN Coins";
    // This argument went in as a character pointer and comes back as a std::string, so a caller
    // that casts it to the old type would get an exception.
    EXPECT_EQ(std::any_cast<std::string>(args[4]), "Start");
    std::vector<std::any> numbers{3, 2.5f};
    EXPECT_EQ(Data::Utils::GetText("第{0}关", label, numbers), "Level 3");
    EXPECT_EQ(label->GetText(), "") << "the label is not used";
    Speak(Language::Ch);
    std::vector<std::any> back{std::string("Coins")};
    // The reverse direction: both the template and the argument are found by their English text.
    EXPECT_EQ(Data::Utils::GetText("Level {0}", nullptr, back), "第金币关");
}

TEST_F(LocalisedText, AUITextFlipsOnEveryLanguageChangeEvenWhileDisabled) {
    Speak(Language::En);
    engine::Node* node = world.CreateNode("Caption");
    // Kept inactive while the component is added, so that its first lookup happens after the text
    // and both sizes are set.
    node->SetActive(false);
    auto* caption = node->AddComponent<engine::Text>();
    caption->SetText("开始");
    auto* uiText = node->AddComponent<UIText>();
    uiText->CNFontSize = 40;
    uiText->ENFontSize = 28;
    node->SetActive(true);
    EXPECT_EQ(caption->GetText(), "Start") << "resolved when enabled";
    EXPECT_EQ(caption->FontSize, 28);

    Speak(Language::Ch);
    GameSystem::SendMessage(MessageLanguage);
    // Sending only queues the message; the label changes when it is delivered.
    Deliver();
    EXPECT_EQ(caption->GetText(), "开始");
    EXPECT_EQ(caption->FontSize, 40);

    node->SetActive(false);
    Speak(Language::En);
    GameSystem::SendMessage(MessageLanguage);
    GameSystem::SendMessage("LevelLoaded");
    Deliver();
    EXPECT_EQ(caption->GetText(), "Start") << "a disabled label follows too";
    caption->SetText("重新开始");
    Deliver();
    EXPECT_EQ(caption->GetText(), "重新开始") << "other messages are ignored";
    // Enabling looks up whatever text the label holds at that moment, so the text set while it was
    // inactive is translated now.
    node->SetActive(true);
    EXPECT_EQ(caption->GetText(), "Restart");
}

TEST_F(LocalisedText, TheFirstRunFlipsLabelsMadeBeforeIt) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    engine::Node* node = world.CreateNode("Caption");
    auto* caption = node->AddComponent<engine::Text>();
    caption->SetText("开始");
    node->AddComponent<UIText>();
    EXPECT_EQ(caption->GetText(), "开始") << "language None reads as Chinese";
    // With nothing stored, the read takes the language from the system and announces it by
    // message, which reaches the existing label on delivery.
    Data().ReadJson();
    Deliver();
    EXPECT_EQ(caption->GetText(), "Start");
}

TEST_F(LocalisedText, UITextIsNamedInTheRegistryWithItsSizes) {
    // The type must be registered before it can be found by name; an unknown type or field name
    // gives null.
    RegisterDataTypes();
    const engine::ComponentType* type = engine::ComponentRegistry::Find("UIText");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("CNFontSize"), nullptr);
    EXPECT_NE(type->FindField("ENFontSize"), nullptr);
}

} // namespace
