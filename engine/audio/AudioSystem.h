#pragma once
// The per-world audio service: advances every source with game time, late in the frame,
// then lets the backend render them.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class World;

class AudioSystem : public Service {
public:
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // What new audio systems are made with; the host sets it (the default makes the null backend).
    static void SetBackendFactory(BackendFactory factory);

    Phase StepPhase() const override { return Phase::Late; }
    void Step(float deltaTime) override;
    void Shutdown() override;

    void Add(AudioSource& source);
    AudioBackend& Backend() { return *backend; }
    // Replaces the backend (tests, hosts that open the device late).
    void SetBackend(std::unique_ptr<AudioBackend> value);
    int SourceCount() const { return static_cast<int>(sources.size()); }

private:
    std::unique_ptr<AudioBackend> backend;
    std::vector<Ref<AudioSource>> sources;
    std::vector<AudioVoice> voices;
};

} // namespace engine
