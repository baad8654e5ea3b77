/*
 * Setup writes one log line and keeps no state.
 */
#include "engine/core/AdSdk.h"

#include "engine/core/Log.h"

namespace engine {

void AdSdk::Setup() { Log::Info("Ad SDK set up"); }

} // namespace engine
