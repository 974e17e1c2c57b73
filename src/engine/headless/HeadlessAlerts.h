#pragma once
// Alerts answered by the test: each shown alert is recorded; answer() clicks a button of
// the oldest open one, or scripted answers (0 = cancel) answer new alerts as they come.
// Answers reach the callback at the next frame's answer step. Keys behave as in the window
// (AlertKeys): while an alert waits for its answer it takes them all, its focus ring moving
// between its buttons.

#include <deque>
#include <vector>

#include "engine/services/AlertKeys.h"
#include "engine/services/Alerts.h"

namespace veltis::engine {

struct AlertRecord {
    AlertId id;
    std::string title, message;
    std::vector<std::string> buttons;
    bool isOpen = true;
    int firstFocus = 1;  // the button its focus ring started on
};

class HeadlessAlerts : public Alerts {
  public:
    void cancel(AlertId id) override;

    // Clicks button `index` (1-based; 0 cancels) of the oldest open alert; false when none.
    bool answer(int index);
    void scriptAnswers(std::deque<int> answers) { script_ = std::move(answers); }
    const std::vector<AlertRecord>& shown() const { return records_; }
    // Drops the records of the alerts that are closed; the open ones stay.
    void forgetClosed();
    std::size_t openCount() const;
    // A key from the platform; true when the alert layer took it.
    bool handleKey(const std::string& keyName, KeyPhase phase, bool isShift = false);
    // The 1-based button in the focus ring of the oldest open alert; 0 when none waits.
    int focusedButton() const;
    // True when it ran an answer (the display may have changed).
    bool deliver();

  protected:
    AlertId showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, AlertCallback callback,
                      int focusedButton) override;

  private:
    struct Open {
        std::uint64_t id;
        int buttonCount = 0;
        int firstFocus = 1;
        AlertCallback callback;
        bool isAnswered = false;
        AlertAnswer answer;
    };
    void settle(Open& open, int index);
    // The oldest alert waiting for its answer, or null.
    const Open* waiting() const;
    std::vector<AlertRecord> records_;
    std::vector<Open> open_;
    std::deque<int> script_;
    std::uint64_t lastId_ = 0;
    AlertKeys keys_;
};

}  // namespace veltis::engine
