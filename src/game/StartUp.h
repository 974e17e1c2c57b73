#pragma once
// The process's start: the steps that run once before the first screen (white background,
// ambient audio, the launch picture, the configuration, the version check with the scoring
// records, the unlock record, the random seed) and the handlers of the application events,
// notifications and the back key, which stay subscribed for the whole process.

#include <string>

#include "engine/Engine.h"
#include "game/Game.h"

namespace veltis::game {

class StartUp {
  public:
    static constexpr const char* FIRST_SCENE = "splash";
    static constexpr double SEED_DELAY_MS = 500;
    static constexpr double LAUNCH_PICTURE_MS = 900;
    static constexpr double CONNECTIVITY_DELAY_MS = 4000;
    // Due just after the first frame (at 0 ms), so work on it waits until the launch picture
    // is on screen.
    static constexpr double AFTER_FIRST_FRAME_MS = 1;

    StartUp(engine::Engine& engine, Game& game);
    ~StartUp();
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    // firstScene: where the start event leads once the launch picture has been shown. The
    // unlock record (which may need the packs) is checked just after the first frame.
    void run(std::string firstScene = FIRST_SCENE);

    // The launch picture for this device, on the stage above every scene until the first scene:
    // the tall one on phones, one the size of a 2:3 content area, else the 3:4 one.
    static std::string launchPictureFor(const engine::DeviceInfo& device);

  private:
    void onSystemEvent(const engine::SystemEvent& event);

    engine::Engine& engine_;
    Game& game_;
    std::string firstScene_;
    engine::ImagePtr launchPicture_;
    engine::ListenerId systemListener_{}, notificationListener_{};
};

}  // namespace veltis::game
