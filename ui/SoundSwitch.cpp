/*
 * Flips the sound flag in the player data and keeps the icon in step with it. Toggle is static and
 * works on the save and the sound manager alone; Update reads the flag on its own, so the icon
 * also follows a change made elsewhere.
 */
#include "ui/SoundSwitch.h"

#include "data/GameData.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "frame/SoundManager.h"
#include "game/Constant.h"

namespace Frame {

void SoundSwitch::RegisterType() {
    engine::ComponentRegistry::Register<SoundSwitch>("SoundSwitch")
        .Field("Button", &SoundSwitch::Button)
        .Field("Icon", &SoundSwitch::Icon)
        .Field("OnSprite", &SoundSwitch::OnSprite)
        .Field("OffSprite", &SoundSwitch::OffSprite);
}

void SoundSwitch::Toggle() {
    GameData& data = GameData::Instance();
    // A reference, so the flip below changes the very data that SaveJson stores.
    bool& sound = data.JsonData().PlayerData.sound;
    sound = !sound;
    data.SaveJson();
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    if (sound) {
        // The flag is already on by now, which playing by name depends on.
        manager->PlayOnce(Constant::sound.Sound_Bg, 1, true, nullptr, false);
    } else {
        // Playing by name is gated by the switch, so only what already sounds needs stopping.
        manager->StopSound(Constant::sound.Sound_Bg);
        manager->StopSound(Constant::sound.Sound_Drive);
    }
}

void SoundSwitch::Start() {
    if (!Button) Button = GetNode().GetComponent<engine::Button>();
    if (engine::Button* button = Button.Get()) click = button->OnClick.AddListener([](const std::string&) { Toggle(); });
    Update();
}

void SoundSwitch::OnDestroy() {
    // `click` is still -1 if Start never added a listener, and then there is nothing to remove.
    if (engine::Button* button = Button.Get(); button && click > 0) button->OnClick.RemoveListener(click);
}

void SoundSwitch::Update() {
    engine::Image* icon = Icon.Get();
    if (!icon) return;
    const bool on = GameData::Instance().JsonData().PlayerData.sound;
    const std::shared_ptr<engine::Sprite>& wanted = on ? OnSprite : OffSprite;
    if (wanted && icon->SourceSprite != wanted) icon->SourceSprite = wanted;
}

} // namespace Frame
