#include "ui/PresentationTypes.h"

#include "ui/CoinFly3D.h"
#include "ui/ContentAdapt.h"
#include "ui/Prompt.h"

namespace Frame {

void RegisterPresentationTypes() {
    ContentAdapt::RegisterType();
    CoinFly3D::RegisterType();
    Prompt::RegisterType();
}

} // namespace Frame
