/*
 * Runs the game's initialisation before the command line is parsed, then returns the command's
 * exit code.
 */
#include "app/Commands.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    hr::game::InitGame();
    return hr::app::Main(argc, argv);
}
