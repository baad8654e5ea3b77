// The game's display font: a resource in "Fonts" whose name contains "IMPACT", copied into
// the content folder from the Debian CJK font at build time.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "tests/content/ContentFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A collection holding several faces. Tests that need it are skipped where it is not installed.
const fs::path Cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(FontContent, TheDisplayFontLoadsFromTheFontsFolder) {
    if (!fs::exists(Cjk)) GTEST_SKIP() << Cjk << " is not installed";
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    // The preferred face is a static setting that outlives this test. It has to be chosen before
    // the font is loaded, and it is cleared again at the end.
    TrueTypeFont::SetPreferredFace("CJK SC");
    fs::create_directories(content.Root / "Fonts");
    fs::copy_file(Cjk, content.Root / "Fonts" / "SchoolRunIMPACT.ttc");
    // A decoy: its name contains "IMPACT" too, but its contents are no font. The search below has
    // to pass over it.
    content.Write("Fonts/SchoolRunIMPACT.ttc.meta", "not a font");

    auto fonts = Resources::LoadAll<TrueTypeFont>("Fonts");
    std::shared_ptr<TrueTypeFont> display;
    for (const auto& f : fonts) {
        // Entries may be null, so each is tested before its name is read. If several match, the
        // last one wins.
        if (f && f->Name().find("IMPACT") != std::string::npos && f->Name().find(".meta") == std::string::npos) display = f;
    }
    ASSERT_TRUE(display);
    // Resource paths are relative to the content folder and carry no file extension.
    EXPECT_EQ(display->Path(), "Fonts/SchoolRunIMPACT");
    EXPECT_NE(display->FamilyName().find("CJK SC"), std::string::npos);
    // Two ideographs of about one em each come to roughly 50 at size 25, so 40 leaves room for
    // rounding yet fails if a glyph is lost.
    EXPECT_GT(display->MeasureLine("接人", 25), 40);
    TrueTypeFont::SetPreferredFace("");
}

TEST(FontContent, ALinkOutOfTheContentFolderIsRefused) {
    if (!fs::exists(Cjk)) GTEST_SKIP() << Cjk << " is not installed";
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    fs::create_directories(content.Root / "Fonts");
    // The link points at a real font, so a null result comes from where the link leads and not
    // from unreadable bytes.
    fs::create_symlink(Cjk, content.Root / "Fonts" / "LinkedIMPACT.ttc");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TrueTypeFont>("Fonts/LinkedIMPACT"));
}

TEST(FontContent, LabelsGetTheSameFontAsTheUiFont) {
    if (!fs::exists(Cjk)) GTEST_SKIP() << Cjk << " is not installed";
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    fs::create_directories(content.Root / "Fonts");
    fs::copy_file(Cjk, content.Root / "Fonts" / "SchoolRunIMPACT.ttc");
    auto fonts = Resources::LoadAll<Font>("Fonts");
    ASSERT_EQ(fonts.size(), 1u);
    // Comparing addresses shows that both types lead to one shared object, not to two equal
    // copies.
    EXPECT_EQ(fonts[0].get(), Resources::Load<TrueTypeFont>("Fonts/SchoolRunIMPACT").get());
    // A CJK line measures by its glyphs: about one em a character.
    EXPECT_NEAR(fonts[0]->Advance(U'车', 40), 40, 1);
}

// The file is read once whichever type asks first: with it gone after the first load, the
// other type still answers, with the very same font.
TEST(FontContent, OneReadServesTheUiFontAndTheTrueTypeFont) {
    const fs::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(latin)) GTEST_SKIP() << latin << " is not installed";
    // Both orders are tried, each with a fresh content folder, because either type may be the
    // first to read the file.
    for (bool uiFirst : {true, false}) {
        SCOPED_TRACE(uiFirst ? "the UI's Font first" : "the TrueTypeFont first");
        testcontent::ContentFolder content;
        RegisterAssetLoaders();
        fs::create_directories(content.Root / "Fonts");
        fs::copy_file(latin, content.Root / "Fonts" / "Display.ttf");
        std::shared_ptr<Font> ui;
        std::shared_ptr<TrueTypeFont> face;
        if (uiFirst) ui = Resources::Load<Font>("Fonts/Display");
        else face = Resources::Load<TrueTypeFont>("Fonts/Display");
        // From here on the second load can only be answered from what the first one kept.
        fs::remove(content.Root / "Fonts" / "Display.ttf");
        LogCapture log;
        if (uiFirst) face = Resources::Load<TrueTypeFont>("Fonts/Display");
        else ui = Resources::Load<Font>("Fonts/Display");
        // Stops here if either load failed, since the lines below dereference the font.
        ASSERT_TRUE(ui && face);
        EXPECT_EQ(ui.get(), face.get());
        EXPECT_EQ(face->Path(), "Fonts/Display");
        // The capture began after the file was removed, so even a complaint about the missing file
        // would fail the test.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(SpriteContent, PngFilesLoadAsSprites) {
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    // A 1x1 red PNG.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                                 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                                 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The size is passed explicitly because the bytes include zeros; a string built from the
    // pointer alone would end at the first one.
    content.Write("Sprites/Red.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
    content.Write("Sprites/Broken.png", "not a picture");
    auto sprite = Resources::Load<Sprite>("Sprites/Red");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Width(), 1);
    EXPECT_EQ(sprite->PixelAt(0, 0), (Color{1, 0, 0, 1}));
    // Starts after the good sprite has loaded, so it holds only what the broken one logs.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Sprite>("Sprites/Broken"));
    // The request had no extension, but the message must name the actual file.
    EXPECT_TRUE(log.Contains("Sprites/Broken.png"));
}

} // namespace
