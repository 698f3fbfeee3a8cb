#include "EngineSetup.h"
#include "app/Commands.h"
#include "game/ads/AdsTypes.h"
#include "game/audio/AudioTypes.h"
#include "game/promo/PromoTypes.h"

int main(int argc, char** argv) {
    hr::InitEngine();
    hr::game::RegisterAudioTypes();
    hr::game::RegisterAdsTypes();
    hr::game::RegisterPromoTypes();
    return hr::app::Main(argc, argv);
}
