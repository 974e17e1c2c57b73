/*
 * Runs the desktop game when it is built in, otherwise prints a notice and exits successfully.
 */
#include <cstdio>

#ifdef VELTIS_HAS_APP
#include "game/DesktopApp.h"
int main(int argc, char** argv) {
    return veltis::runApp(argc, argv);
}
#else
int main() {
    std::puts("Veltis: the puzzle core is built; the game window arrives with the engine's SDL backend.");
    return 0;
}
#endif
