/*
 * Registers the framework's components in one call by forwarding to each class's RegisterType.
 */
#include "frame/FrameTypes.h"

#include "engine/content/ComponentRegistry.h"
#include "frame/CoinFly3D.h"
#include "frame/MessageCenter.h"
#include "frame/PoolTag.h"
#include "frame/SoundManager.h"
#include "frame/TaskManager.h"
#include "frame/UIBase.h"

namespace Frame {

// Defined here rather than beside the class; it also exposes the tag's path, which
// GameSystem::OpenUi searches to recognise a pooled panel.
void PoolTag::RegisterType() { engine::ComponentRegistry::Register<PoolTag>("PoolTag").Field("path", &PoolTag::path); }

void RegisterFrameTypes() {
    MessageCenter::RegisterType();
    TaskManager::RegisterType();
    PoolTag::RegisterType();
    UIBase::RegisterType();
    SoundManager::RegisterType();
    CoinFly3D::RegisterType();
}

} // namespace Frame
