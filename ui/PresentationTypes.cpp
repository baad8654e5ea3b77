/*
 * Gathers the components' RegisterType calls into one function, so a caller registers them
 * together. Another component joins by its include above and a call in the list.
 */
#include "ui/PresentationTypes.h"

#include "ui/ActiveWhen.h"
#include "ui/ClockReadout.h"
#include "ui/ContentAdapt.h"
#include "ui/MessageNotice.h"
#include "ui/MessagePop.h"
#include "ui/Prompt.h"
#include "ui/SoundSwitch.h"
#include "ui/SwipeHint.h"

namespace Frame {

void RegisterPresentationTypes() {
    ContentAdapt::RegisterType();
    Prompt::RegisterType();
    ActiveWhen::RegisterType();
    ClockReadout::RegisterType();
    MessageNotice::RegisterType();
    MessagePop::RegisterType();
    SoundSwitch::RegisterType();
    SwipeHint::RegisterType();
}

} // namespace Frame
