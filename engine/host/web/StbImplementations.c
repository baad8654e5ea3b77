// The stb decoders for the browser build. Natively they come compiled in Debian's libstb; that
// library cannot link into WebAssembly, so this file builds the same headers here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// PNG only: the image loader refuses every other format before stb sees it (Image.cpp), and
// the other decoders were 13 KB of the gzipped program. No stdio: images come from memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stb_vorbis.h>
