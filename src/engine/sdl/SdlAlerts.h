#pragma once
// Alerts drawn in the window: the oldest open alert shows as a modal panel (title, message,
// one or more buttons in a row) over a dimmed screen while the loop keeps running. It takes
// all input while shown: a click on a button answers with its number; the focus ring, drawn
// round the button Enter would pick, starts on the one the alert names (its first unless told) and moves with
// Tab and the arrows; Escape (the back key) cancels (AlertKeys). Answers reach their callbacks in deliver(),
// the loop's answer step.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"
#include "engine/display/FontMetrics.h"
#include "engine/input/InputEvents.h"
#include "engine/services/AlertKeys.h"
#include "engine/services/Alerts.h"

namespace veltis::engine::sdl {

class SdlAlerts : public Alerts {
  public:
    explicit SdlAlerts(const FontMetrics& metrics) : metrics_(metrics) {}

    void cancel(AlertId id) override;

    // The content area the panel is laid out in.
    void setContent(ContentSize content) { content_ = content; }
    // An alert is on screen.
    bool isShowing() const { return !open_.empty(); }
    // Changes whenever what is on screen changes, so the window knows to repaint.
    std::uint64_t version() const { return version_; }
    // Input while an alert shows; true when it was taken (always, while one shows).
    bool handleTouch(TouchPhase phase, Point content);
    // Tab and the arrows move the ring between the buttons, Enter or Space picks the one in
    // it, "back" cancels (AlertKeys); other keys are swallowed too, and so is the release of
    // any press taken while the alert showed.
    bool handleKey(const std::string& keyName, KeyPhase phase, bool isShift = false);
    // The 1-based button in the ring of the alert on screen.
    int focusedButton() const;
    // The panel of the alert on screen, in content units; empty when none.
    void build(DrawList& out) const;
    // True when it ran an answer (the display may have changed).
    bool deliver();

  protected:
    AlertId showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, AlertCallback callback,
                      int focusedButton) override;

  private:
    struct Open {
        std::uint64_t id;
        std::string title, message;
        std::vector<std::string> buttons;
        AlertCallback callback;
        int firstFocus = 1;
    };
    AlertKeys::OnScreen onScreen() const;
    struct Layout {
        Bounds panel;
        std::vector<Bounds> buttons;
        double titleY = 0, messageY = 0, buttonY = 0;
        TextSize title, message;
    };
    Layout layoutFor(const Open& open, ContentSize content) const;
    void answer(int index);

    const FontMetrics& metrics_;
    std::deque<Open> open_;
    std::vector<std::pair<AlertCallback, AlertAnswer>> answered_;
    std::uint64_t lastId_ = 0;
    std::uint64_t version_ = 0;
    ContentSize content_;
    int pressed_ = 0;
    AlertKeys keys_;
};

}  // namespace veltis::engine::sdl
