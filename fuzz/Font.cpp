// A font file: opened, measured, kerned and rasterised the way the text layout and the glyph
// atlas use it.

#include "engine/assets/TrueTypeFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = engine::TrueTypeFont::FromBytes(std::string(fuzz::Bytes(data, size)), "Fonts/Fuzz.ttf", size % 2 ? "Sans" : "");
    if (!font) return 0;
    (void)font->FamilyName();
    (void)font->Metrics(32);
    for (char32_t c : {U'A', U'V', U'g', U'开', U' ', U'\0', U'\U0001F68C'}) {
        (void)font->Glyph(c, 24);
        (void)font->Kerning(U'A', c, 24);
        (void)font->Rasterise(c, 24);
    }
    (void)font->MeasureLine("AVA 校车", 18);
    return 0;
}
