#include "game/WebApp.h"

// The page's script has loaded the wasm; the game runs on the page's main loop from here.
int main() {
    veltis::runWebApp();
    return 0;
}
