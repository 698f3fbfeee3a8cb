// The cross-promotion's registration.
#include "game/promo/PromoTypes.h"

#include "core/Runtime.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoFrame.h"
#include "game/promo/AppPromoTransform.h"
#include "game/promo/LandscapeRawImage.h"
#include "game/promo/PortraitRawImage.h"
#include "reflect/Registry.h"

namespace hr::game {

// Makes the promotion components known to the registry under their names, each with its base type
// and its Bind function, and ties their shared state to the engine reset. A static flag turns
// later calls into no-ops, so neither the types nor the hook are added twice.
void RegisterPromoTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made during them would return at once.
    done = true;
    RegisterComponent<AppPromoFrame, Component>("AppPromoFrame", &AppPromoFrame::Bind);
    RegisterComponent<LandscapeRawImage, Component>("LandscapeRawImage", &LandscapeRawImage::Bind);
    RegisterComponent<PortraitRawImage, Component>("PortraitRawImage", &PortraitRawImage::Bind);
    RegisterComponent<AppPromoButton, Behaviour>("AppPromoButton", &AppPromoButton::Bind);
    RegisterComponent<AppPromoCanvas, Behaviour>("AppPromoCanvas", &AppPromoCanvas::Bind);
    RegisterComponent<AppPromoTransform, Behaviour>("AppPromoTransform", &AppPromoTransform::Bind);
    Runtime::AddResetHook(&AppPromoButton::ResetStatics);
}

}  // namespace hr::game
