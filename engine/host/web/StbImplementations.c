// The stb decoders for the browser build. Natively they come compiled in Debian's libstb; that
// library cannot link into WebAssembly, so this file builds the same headers here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stb_vorbis.h>
