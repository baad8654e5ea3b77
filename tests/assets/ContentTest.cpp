// The game's display font: a resource in "Fonts" whose name contains "IMPACT", copied into
// the content folder from the Debian CJK font at build time.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"
#include "tests/content/ContentFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path Cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(FontContent, TheDisplayFontLoadsFromTheFontsFolder) {
    if (!fs::exists(Cjk)) GTEST_SKIP() << Cjk << " is not installed";
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    TrueTypeFont::SetPreferredFace("CJK SC");
    fs::create_directories(content.Root / "Fonts");
    fs::copy_file(Cjk, content.Root / "Fonts" / "SchoolRunIMPACT.ttc");
    content.Write("Fonts/SchoolRunIMPACT.ttc.meta", "not a font");

    auto fonts = Resources::LoadAll<TrueTypeFont>("Fonts");
    std::shared_ptr<TrueTypeFont> display;
    for (const auto& f : fonts) {
        if (f && f->Name().find("IMPACT") != std::string::npos && f->Name().find(".meta") == std::string::npos) display = f;
    }
    ASSERT_TRUE(display);
    EXPECT_EQ(display->Path(), "Fonts/SchoolRunIMPACT");
    EXPECT_NE(display->FamilyName().find("CJK SC"), std::string::npos);
    EXPECT_GT(display->MeasureLine("接人", 25), 40);
    TrueTypeFont::SetPreferredFace("");
}

TEST(FontContent, ALinkOutOfTheContentFolderIsRefused) {
    if (!fs::exists(Cjk)) GTEST_SKIP() << Cjk << " is not installed";
    testcontent::ContentFolder content;
    RegisterAssetLoaders();
    fs::create_directories(content.Root / "Fonts");
    fs::create_symlink(Cjk, content.Root / "Fonts" / "LinkedIMPACT.ttc");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TrueTypeFont>("Fonts/LinkedIMPACT"));
}

} // namespace
