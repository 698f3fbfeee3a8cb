#include "EngineSetup.h"
#include "app/Commands.h"
#include "game/ads/AdsTypes.h"
#include "game/audio/AudioTypes.h"

int main(int argc, char** argv) {
    hr::InitEngine();
    hr::game::RegisterAudioTypes();
    hr::game::RegisterAdsTypes();
    return hr::app::Main(argc, argv);
}
