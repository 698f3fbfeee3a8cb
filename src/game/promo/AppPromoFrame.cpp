// AppPromoFrame: registration (a marker with no fields).
#include "game/promo/AppPromoFrame.h"

#include "reflect/Registry.h"

namespace hr::game {

void AppPromoFrame::Bind(TypeBuilder<AppPromoFrame>&) {}

}  // namespace hr::game
