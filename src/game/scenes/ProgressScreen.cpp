/*
 * Builds a screen that swaps between two button groups in one view: the menu and the code keypad.
 * The state, storage and message lines sit outside both groups, so they survive each swap. Button
 * taps call the progress sync, and its answers come back through callbacks that write to the
 * message line and reread the sync's state. Those callbacks can arrive after the screen is gone,
 * so they hold a weak pointer to alive_ and check it before touching the screen. The change
 * callback and key listener set in show, and the timer started in build, are undone in destroy.
 */
#include "game/scenes/ProgressScreen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/ColorUtils.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr engine::Color LABEL_COLOR{1, 1, 1};
constexpr double LABEL_SIZE = 14;
constexpr double LINE_SIZE = 13;

// The pattern comes from the text table and must hold exactly one conversion that fits a long
// long. A result longer than 255 characters is cut to fit the buffer.
std::string formatted(const std::string& pattern, long long n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), n);
    return buffer;
}

// Replaces the first "%s" by hand, so any other percent sign in a translation stays as it is. A
// pattern without the placeholder still shows the code, after a space.
std::string withCode(const std::string& pattern, const std::string& code) {
    const auto at = pattern.find("%s");
    return at == std::string::npos ? pattern + " " + code
                                   : pattern.substr(0, at) + code + pattern.substr(at + 2);
}

// Read in groups of four: "ABCD-EFGH".
std::string grouped(const std::string& code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // The dash goes before every fourth character except the first, so there is none at the
        // start or after a full last group: nine characters read "ABCD-EFGH-J", eight read
        // "ABCD-EFGH".
        if (i > 0 && i % 4 == 0) {
            out += '-';
        }
        out += code[i];
    }
    return out;
}

}  // namespace

ProgressScreen::ProgressScreen(Game& game) : game_(game) {}

// Takes the current time as an argument and touches no screen member, so it can be called without
// a screen. Only the Saved state goes on to the age of the save.
std::string ProgressScreen::stateLine(const TextHelper& texts, ProgressSync::State state,
                                      std::optional<std::int64_t> savedSeconds, std::int64_t nowSeconds) {
    switch (state) {
        case ProgressSync::State::Off:
            return texts.getText("progress.off");
        case ProgressSync::State::NotYet:
            return texts.getText("progress.notyet");
        case ProgressSync::State::Refused:
            return texts.getText("progress.refused");
        case ProgressSync::State::Saved:
            break;
    }
    // A missing save time counts as now, and a save time ahead of the clock gives 0 instead of a
    // negative age. Both end in the "now" text.
    const std::int64_t ago = std::max<std::int64_t>(0, nowSeconds - savedSeconds.value_or(nowSeconds));
    if (ago < 60) {
        return texts.getText("progress.saved.now");
    }
    if (ago < 120) {
        return texts.getText("progress.saved.minute");
    }
    // The limits sit at two units, so the plural texts never get a 1: 7199 s gives 119 minutes,
    // 7200 s gives 2 hours, 172799 s gives 47 hours and 172800 s gives 2 days.
    if (ago < 2 * 3600) {
        return formatted(texts.getText("progress.saved.minutes"), ago / 60);
    }
    if (ago < 2 * 86400) {
        return formatted(texts.getText("progress.saved.hours"), ago / 3600);
    }
    return formatted(texts.getText("progress.saved.days"), ago / 86400);
}

void ProgressScreen::create(const engine::SceneEvent&) {
    game_.engine.setBackgroundColor(shell::WHITE);
    build();
}

// Everything here waits for the Did phase. What it registers on the sync and the input outlasts a
// single call, so destroy has to take it back.
void ProgressScreen::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase != engine::ScenePhase::Did) {
        return;
    }
    shell::removePreviousScene(game_.engine.scenes(), NAME);
    game_.backNavigation.ignoreBackPress(false);
    std::weak_ptr<bool> alive = alive_;
    // The sync has one onChange slot, and this assignment replaces whatever was in it.
    game_.progressSync.onChange = [this, alive] {
        if (!alive.expired()) {
            refreshState();
        }
    };
    // Returns true only for a key it used. While the menu is showing, or for a character outside
    // KEYS, the key is left to others.
    keys_ = game_.engine.input().addKeyListener([this](const engine::KeyEvent& event) {
        if (!isEnteringCode_ || event.phase != engine::KeyPhase::Down) {
            return false;
        }
        if (event.keyName == "backspace") {
            type('\b');
            return true;
        }
        if (event.keyName.size() == 1) {
            // Letters are raised to upper case before the lookup, as KEYS has capitals only: "a"
            // types A, while "b" and "0" are refused because KEYS has neither. The cast to
            // unsigned char keeps toupper defined for bytes above 127.
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(event.keyName[0])));
            if (std::strchr(KEYS, c) != nullptr) {
                type(c);
                return true;
            }
        }
        return false;
    });
}

// Cleans up as soon as the screen starts to leave, so neither the timer nor the keys act on it
// during the transition.
void ProgressScreen::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        destroy();
    }
}

// The sync, the engine and the input belong to the game and outlive this screen, and the timer and
// key callbacks hold a plain this. Clearing the handles keeps a second call from removing the same
// listener twice.
void ProgressScreen::destroy() {
    game_.progressSync.onChange = nullptr;
    game_.engine.cancel(storageTimer_);
    storageTimer_ = {};
    if (keys_) {
        game_.engine.input().removeKeyListener(*keys_);
        keys_.reset();
    }
}

// Puts the rectangle and its label into the same parent, so removing that group takes both away.
// The label is handed out through labelText only where it has to change later.
engine::RectPtr ProgressScreen::addButton(engine::Group& parent, double x, double y, double width,
                                          double height, const std::string& label,
                                          std::function<void()> onTap, engine::TextPtr* labelText) {
    auto& engine = game_.engine;
    const Rgb rgb = ColorUtils::hex2rgb(BUTTON_COLOR);
    auto button = engine.newRect(&parent, x, y, width, height);
    button->fill = {rgb.r, rgb.g, rgb.b};
    auto text = engine.newText(&parent, {label, x, y, FontUtils::gameFont, LABEL_SIZE});
    text->fill = LABEL_COLOR;
    if (labelText != nullptr) {
        *labelText = text;
    }
    button->addTapListener([onTap](const engine::TapEvent&) {
        onTap();
        return true;
    });
    engine.focus().add(button);
    return button;
}

// The order matters: buildMenu moves messageText_, and refreshState writes to stateText_ and
// storageText_, so all three lines must exist first. The back control goes into the view itself
// and therefore stays while the keypad is up.
void ProgressScreen::build() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    auto title =
        engine.newText(&view(), {text("progress.title"), 0.5 * w, 0.08 * h, FontUtils::gameFont, 24});
    title->fill = shell::BLACK;
    stateText_ = engine.newText(&view(), {"", 0.5 * w, 0.145 * h, FontUtils::gameFont, LINE_SIZE, 0.9 * w});
    stateText_->fill = shell::BLACK;
    // In a browser: whether it promised to keep the saved files (its answer may come later).
    storageText_ = engine.newText(&view(), {"", 0.5 * w, 0.19 * h, FontUtils::gameFont, 12, 0.95 * w});
    storageText_->fill = shell::BLACK;
    // The 0 makes the timer repeat without end, until destroy cancels it.
    storageTimer_ = engine.performWithDelay(
        STORAGE_LOOK_MS, [this] { refreshStorage(); }, 0);
    messageText_ = engine.newText(&view(), {"", 0.5 * w, 0.8 * h, FontUtils::gameFont, LINE_SIZE, 0.9 * w});
    messageText_->fill = shell::BLACK;
    buildMenu();
    refreshState();
    shell::addBackControl(engine, view(), [this] { didTapBack(); });
}

// Removes the keypad, if there is one, and builds the menu group anew. The message text is left
// alone, so a caller sets it or clears it itself.
void ProgressScreen::buildMenu() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    if (keypad_) {
        keypad_->removeSelf();
        keypad_.reset();
    }
    isEnteringCode_ = false;
    // Two lines fit between the last button and the back control.
    messageText_->y = 0.73 * h;
    menu_ = engine.newGroup(&view());
    buttons_.clear();
    const double bw = 0.85 * w;
    const double bh = 0.07 * h;
    // Reads the sync's state each time it is called, so the same function serves the first label
    // and the one after a switch.
    const auto switchLabel = [this] {
        return text("progress.backup") + " : " + text(game_.progressSync.isEnabled() ? "ON" : "OFF");
    };
    const auto toggle = [this, switchLabel] {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_RESETCONFIG);
        std::weak_ptr<bool> alive = alive_;
        game_.progressSync.setEnabled(!game_.progressSync.isEnabled(), [this, alive, switchLabel](bool ok) {
            if (alive.expired()) {
                return;
            }
            if (!ok) {
                say(text("progress.nocode"));
            }
            // The label is read again on failure too, so it shows the state the sync is really in
            // and not the one asked for.
            switchText_->setText(switchLabel());
            refreshState();
        });
    };
    buttons_.push_back(addButton(
        *menu_, 0.5 * w, 0.25 * h, bw, bh, switchLabel(),
        [this, toggle] {
            // Off deletes the server's copy: asked first. On needs no question.
            if (game_.progressSync.isEnabled()) {
                confirm("progress.askoff", "progress.confirmoff", toggle);
            } else {
                toggle();
            }
        },
        &switchText_));
    // The old message is cleared first, so an earlier code is not taken for the answer to this
    // request. An empty answer shows the failure text.
    buttons_.push_back(addButton(*menu_, 0.5 * w, 0.34 * h, bw, bh, text("progress.move"), [this] {
        std::weak_ptr<bool> alive = alive_;
        say("");
        game_.progressSync.requestMoveCode([this, alive](std::optional<std::string> code) {
            if (!alive.expired()) {
                say(code ? withCode(text("progress.movecode"), grouped(*code)) : text("progress.nocode"));
            }
        });
    }));
    // buildKeypad removes the group that holds this very button, so the change waits until the tap
    // has been handled.
    buttons_.push_back(addButton(*menu_, 0.5 * w, 0.43 * h, bw, bh, text("progress.havecode"),
                                 [this] { game_.engine.performWithDelay(0, [this] { buildKeypad(); }); }));
    buttons_.push_back(addButton(*menu_, 0.5 * w, 0.52 * h, bw, bh, text("progress.delete"), [this] {
        confirm("progress.askdelete", "progress.confirmdelete", [this] {
            std::weak_ptr<bool> alive = alive_;
            game_.progressSync.deleteOnServer([this, alive](bool ok) {
                if (!alive.expired()) {
                    say(text(ok ? "progress.deleted" : "progress.nocode"));
                    // Whatever the deletion did to the backup setting, the label follows what the
                    // sync now reports.
                    switchText_->setText(text("progress.backup") + " : " +
                                         text(game_.progressSync.isEnabled() ? "ON" : "OFF"));
                    refreshState();
                }
            });
        });
    }));
    buttons_.push_back(addButton(*menu_, 0.5 * w, 0.61 * h, bw, bh, text("progress.recovery"), [this] {
        std::weak_ptr<bool> alive = alive_;
        say("");
        game_.progressSync.requestRecoveryCode([this, alive](std::optional<std::string> code) {
            if (!alive.expired()) {
                say(code ? withCode(text("progress.recoverycode"), grouped(*code)) : text("progress.nocode"));
            }
        });
    }));
}

// Replaces the menu with an empty code and a fresh keypad. From here on isEnteringCode_ lets the
// key listener type as well, and makes the back control return to the menu.
void ProgressScreen::buildKeypad() {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();
    if (menu_) {
        menu_->removeSelf();
        menu_.reset();
    }
    buttons_.clear();
    isEnteringCode_ = true;
    typed_.clear();
    messageText_->y = 0.765 * h;
    say(text("progress.entercode"));
    keypad_ = engine.newGroup(&view());
    codeLine_ = engine.newText(keypad_.get(), {"", 0.5 * w, 0.24 * h, FontUtils::gameFont, 20});
    codeLine_->fill = shell::BLACK;
    const double key = 0.15 * w;
    const double gap = 0.03 * w;
    // Centres five columns on the screen: with keys 0.15 w wide and gaps of 0.03 w, the first
    // column's middle is 0.5 w - 0.36 w = 0.14 w and the last one's is 0.86 w.
    const double left = 0.5 * w - 2 * (key + gap);
    for (std::size_t i = 0; i < std::strlen(KEYS); ++i) {
        // The remainder picks the column and the quotient the row. A has index 5, so it opens the
        // second row at 0.14 w and 0.40 h; the 25 characters fill five rows.
        const double x = left + static_cast<double>(i % 5) * (key + gap);
        const double y = 0.33 * h + static_cast<double>(i / 5) * (0.07 * h);
        const char c = KEYS[i];
        buttons_.push_back(
            addButton(*keypad_, x, y, key, 0.06 * h, std::string(1, c), [this, c] { type(c); }));
    }
    const double y = 0.33 * h + 5 * 0.07 * h;
    // Each of these two keys spans two columns and the gap between them: the left one is 0.33 w
    // wide around 0.23 w, the right one the same around 0.77 w.
    buttons_.push_back(addButton(*keypad_, 0.5 * w - 1.5 * (key + gap), y, 2 * key + gap, 0.06 * h,
                                 text("progress.erase"), [this] { type('\b'); }));
    buttons_.push_back(addButton(*keypad_, 0.5 * w + 1.5 * (key + gap), y, 2 * key + gap, 0.06 * h,
                                 text("progress.ok"), [this] { submitCode(); }));
}

// The message text is found under the question's key with ".message" added, so both keys must be
// in the text table for every question.
void ProgressScreen::confirm(const std::string& question, const char* yes, std::function<void()> onYes) {
    say("");
    std::weak_ptr<bool> alive = alive_;
    game_.engine.alerts().show(
        text(question.c_str()), text((question + ".message").c_str()), {text(yes), text("progress.cancel")},
        [alive, onYes = std::move(onYes)](const engine::AlertAnswer& answer) {
            if (!alive.expired() && !answer.isCancelled && answer.index == 1) {
                onYes();
            }
        },
        // The ring starts on Cancel: Enter twice keeps the server's copy.
        2);
}

// Shared by the on-screen keys and the keyboard. typed_ holds the bare characters, and the dashes
// exist only in the line shown, so the sync gets the code without them. Erasing an empty code, or
// typing beyond MAX_CODE, changes nothing.
void ProgressScreen::type(char c) {
    if (c == '\b') {
        if (!typed_.empty()) {
            typed_.pop_back();
        }
    } else if (typed_.size() < MAX_CODE) {
        typed_ += c;
    }
    if (codeLine_) {
        codeLine_->setText(grouped(typed_));
    }
}

// OK with nothing typed simply returns to the menu, delayed because the key tapped is part of the
// keypad that buildMenu removes. Otherwise the keypad stays until the sync answers.
void ProgressScreen::submitCode() {
    if (typed_.empty()) {
        game_.engine.performWithDelay(0, [this] { buildMenu(); });
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    game_.progressSync.claim(typed_, [this, alive](ProgressSync::ClaimResult result) {
        if (alive.expired()) {
            return;
        }
        // Every result leads back to the menu, so after a wrong code the player opens the keypad
        // again and starts with an empty line.
        buildMenu();
        switch (result) {
            case ProgressSync::ClaimResult::Claimed:
                say(text("progress.claimed"));
                break;
            case ProgressSync::ClaimResult::UnknownCode:
                say(text("progress.badcode"));
                break;
            case ProgressSync::ClaimResult::TooManyTries:
                say(text("progress.toomany"));
                break;
            case ProgressSync::ClaimResult::Failed:
                say(text("progress.nocode"));
                break;
        }
    });
}

// The platform's answer has three cases: kept, may be erased, or no value, which leaves the line
// empty. Asking again on each call is what picks up a late answer.
void ProgressScreen::refreshStorage() {
    const auto kept = game_.engine.platform().isStoragePersistent();
    storageText_->setText(kept ? text(*kept ? "progress.kept" : "progress.mayerase") : "");
}

void ProgressScreen::refreshState() {
    refreshStorage();
    const auto& sync = game_.progressSync;
    stateText_->setText(stateLine(game_.texts, sync.state(), sync.lastSavedSeconds(),
                                  game_.engine.platform().utcNowSeconds()));
}

void ProgressScreen::say(const std::string& line) {
    messageText_->setText(line);
}

// The control has two meanings: from the keypad it goes back to the menu, and from the menu it
// leaves for the settings. isLeaving_ is never cleared, so further taps during the 400 ms fade do
// not start a second change of scene.
void ProgressScreen::didTapBack() {
    if (isLeaving_) {
        return;
    }
    if (isEnteringCode_) {
        game_.engine.performWithDelay(0, [this] { buildMenu(); });
        say("");
        return;
    }
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
    game_.engine.scenes().gotoScene("GameSetting", shell::fadeOf(400));
}

}  // namespace veltis::game
