#pragma once
// The desktop game: the SDL window and the desktop stand-ins for the platform services, the
// shared modules, every scene, and the start-up. `veltis --play "<pack name>" <level>` starts
// straight on a level.

namespace veltis {

int runApp(int argc, char** argv);

}  // namespace veltis
