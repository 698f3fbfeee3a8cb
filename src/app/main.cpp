#include "app/Commands.h"
#include "EngineSetup.h"
#include "game/traps/TrapTypes.h"

int main(int argc, char** argv) {
    hr::InitEngine();
    hr::game::RegisterTrapTypes();
    return hr::app::Main(argc, argv);
}
