#include "ui/PresentationTypes.h"

#include "ui/ContentAdapt.h"
#include "ui/Prompt.h"

namespace Frame {

void RegisterPresentationTypes() {
    ContentAdapt::RegisterType();
    Prompt::RegisterType();
}

} // namespace Frame
