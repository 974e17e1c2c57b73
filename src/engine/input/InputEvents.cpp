/*
 * Turns touch phases and system event types into fixed names; in both switches the last enumerator
 * has no case of its own, so default returns its name, as it does for a value outside the enum.
 */
#include "engine/input/InputEvents.h"

namespace veltis::engine {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        default:
            return "cancelled";
    }
}

const char* systemEventName(SystemEventType type) {
    switch (type) {
        case SystemEventType::ApplicationStart:
            return "applicationStart";
        case SystemEventType::ApplicationResume:
            return "applicationResume";
        case SystemEventType::ApplicationSuspend:
            return "applicationSuspend";
        default:
            return "applicationExit";
    }
}

}  // namespace veltis::engine
