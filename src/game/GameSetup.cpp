/*
 * Starts the engine and then registers the game's types, one subsystem after another. A static
 * flag turns later calls into no-ops; it is set before the work begins, so a nested call would
 * return at once too.
 */
#include "game/GameSetup.h"

#include "EngineSetup.h"
#include "game/ads/AdsTypes.h"
#include "game/audio/AudioTypes.h"
#include "game/cameras/CamerasTypes.h"
#include "game/character/CharacterTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/levels/LevelsTypes.h"
#include "game/promo/PromoTypes.h"
#include "game/race/RaceTypes.h"
#include "game/setpieces/SetpiecesTypes.h"
#include "game/traps/TrapTypes.h"

namespace hr::game {

void InitGame() {
    static bool done = false;
    if (done) return;
    done = true;
    // Comes first because the registrations below use the engine's registry and runtime hooks.
    InitEngine();
    RegisterRaceTypes();
    RegisterCharacterTypes();
    RegisterCamerasTypes();
    RegisterTrapTypes();
    RegisterAudioTypes();
    RegisterAdsTypes();
    RegisterLevelsTypes();
    RegisterPromoTypes();
    RegisterFlowTypes();
    RegisterSetpiecesTypes();
}

}  // namespace hr::game
