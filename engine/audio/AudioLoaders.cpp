// Kept apart from the decoders so that code using clips made in memory does not need the
// resource loader linked in.

#include "engine/audio/AudioClip.h"

namespace engine {

void RegisterAudioLoaders() {
    // One loader per type: it picks the decoder by the file it was given.
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        // Errors name the file as the content knows it: "Sounds/Drive.wav".
        size_t slash = r.Path.rfind('/');
        std::string name = slash == std::string::npos ? r.Path : r.Path.substr(slash + 1);
        std::string file = r.Path + r.File.extension().string();
        if (r.File.extension() == ".ogg") return LoadOgg(r.Bytes, std::move(name), file);
        return LoadWav(r.Bytes, std::move(name), file);
    });
}

} // namespace engine
