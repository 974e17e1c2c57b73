#pragma once
// What a platform supplies to run an Engine: the clock and pacing, input, drawing, font
// metrics and the services. The SDL backend implements it for players, the headless one
// for tests. The engine calls it only from its own thread.

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"
#include "engine/display/FontMetrics.h"
#include "engine/input/EventQueue.h"
#include "engine/services/Alerts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Audio.h"
#include "engine/services/GameService.h"
#include "engine/services/Http.h"
#include "engine/services/Notifications.h"
#include "engine/services/Platform.h"

namespace veltis::engine {

class Backend {
  public:
    virtual ~Backend() = default;

    // Called once by the Engine constructor, before any frame, with the content area that
    // input positions are to be mapped into.
    virtual void start(ContentSize /*content*/) {}
    // ms since the backend started; only Engine::run reads it.
    virtual double nowMs() = 0;
    // Sleeps (or polls for input) until the given time of nowMs().
    virtual void waitUntilMs(double ms) = 0;
    // How long the loop may sleep past the next frame when nothing is scheduled; 0 keeps the
    // frame rate. Only where input wakes the wait early and no answer needs polling.
    virtual double idleWaitLimitMs() { return 0; }
    // Sleeps until the given time, or until platform input arrives if that comes first.
    virtual void waitForInputUntilMs(double ms) { waitUntilMs(ms); }
    // Moves pending platform input into the queue, positions in content units (map window
    // pixels with Letterbox::windowToContent).
    virtual void pollEvents(EventQueue& queue, double nowMs) = 0;
    // Runs the callbacks of asynchronous answers that have arrived: HTTP, alerts, the game
    // service, finished sounds. Called once a frame, in the "network answers" step. True
    // when it ran any callback: the engine redraws only after something could have changed.
    virtual bool deliverAnswers(double nowMs) = 0;
    // Draws a frame; called only when the picture changed since the last call.
    virtual void present(const DrawList& list) = 0;

    virtual const FontMetrics& fontMetrics() const = 0;
    virtual Audio& audio() = 0;
    virtual Http& http() = 0;
    virtual Alerts& alerts() = 0;
    virtual Notifications& notifications() = 0;
    virtual Analytics& analytics() = 0;
    virtual GameService& gameService() = 0;
    virtual Platform& platform() = 0;
};

}  // namespace veltis::engine
