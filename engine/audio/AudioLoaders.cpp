// Kept apart from the decoders so that code using clips made in memory does not need the
// resource loader linked in.

#include "engine/audio/AudioClip.h"

namespace engine {

void RegisterAudioLoaders() {
    auto nameOf = [](const LoadRequest& request) {
        size_t slash = request.Path.rfind('/');
        return slash == std::string::npos ? request.Path : request.Path.substr(slash + 1);
    };
    Resources::RegisterLoader<AudioClip>({".wav"}, [nameOf](const LoadRequest& r) -> std::shared_ptr<Resource> {
        return LoadWav(r.Bytes, nameOf(r), r.File.string());
    });
    Resources::RegisterLoader<AudioClip>({".ogg"}, [nameOf](const LoadRequest& r) -> std::shared_ptr<Resource> {
        return LoadOgg(r.Bytes, nameOf(r), r.File.string());
    });
}

} // namespace engine
