#pragma once
// The events the loop hands to listeners. Positions are in content units, times in ms of
// the engine's system timer. Backends queue them already mapped into content units.

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace veltis::engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
// "began", "moved", "ended", "cancelled"
const char* touchPhaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;  // where this touch began; filled by the engine
    double time = 0;
    int id = 0;  // one finger per id; the mouse is 0
};

// A touch that ended near where it began. target is the object whose listener is being called.
struct TapEvent {
    double x = 0, y = 0;
    double time = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

// A turn of the mouse wheel (or a two-finger scroll) over a content point (the pointer).
struct WheelEvent {
    double x = 0, y = 0;
    double dy = 0;  // content units; > 0 scrolls down into the content, as a drag upwards does
    double time = 0;
};

enum class KeyPhase { Down, Up };

// keyName is the platform's name: "back" (Escape on the desktop), "volumeUp", "a", ...
struct KeyEvent {
    std::string keyName;
    KeyPhase phase = KeyPhase::Down;
    bool isShift = false;  // a Shift key is held
};

// The names every backend gives these keys.
namespace keys {
inline constexpr const char* BACK = "back";
inline constexpr const char* ENTER = "enter";
inline constexpr const char* SPACE = "space";
inline constexpr const char* TAB = "tab";
inline constexpr const char* UP = "up";
inline constexpr const char* DOWN = "down";
inline constexpr const char* LEFT = "left";
inline constexpr const char* RIGHT = "right";
inline constexpr const char* LEFT_SHOULDER = "leftShoulder";
inline constexpr const char* RIGHT_SHOULDER = "rightShoulder";
}  // namespace keys

enum class SystemEventType { ApplicationStart, ApplicationResume, ApplicationSuspend, ApplicationExit };
// "applicationStart", "applicationResume", "applicationSuspend", "applicationExit"
const char* systemEventName(SystemEventType type);

struct SystemEvent {
    SystemEventType type = SystemEventType::ApplicationStart;
};

// A local notification delivered while the game runs.
struct NotificationEvent {
    std::string alert;
    nlohmann::json custom;
};

using InputEvent = std::variant<TouchEvent, KeyEvent, SystemEvent, NotificationEvent, WheelEvent>;

}  // namespace veltis::engine
