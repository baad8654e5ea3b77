// The stb decoders compiled here, with the fuzzer's instrumentation, in place of Debian's
// prebuilt libstb (which the fuzzer could not see into). The fuzz preset only.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stb_vorbis.h>
