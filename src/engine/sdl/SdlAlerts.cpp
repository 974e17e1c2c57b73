/*
 * Keeps open alerts in a queue, lays out and draws the one in front, and turns touches and keys
 * into answers. An answer or a cancel moves the alert's callback from open_ to answered_, and
 * deliver runs it later, so no input call runs a callback itself. build and handleTouch both take
 * their geometry from layoutFor, which keeps the buttons drawn and the buttons hit the same.
 * Button numbers count from 1; 0 stands for no button, and as an answer for a cancel.
 */
#include "engine/sdl/SdlAlerts.h"

#include <algorithm>

#include "engine/input/FocusRing.h"

namespace veltis::engine::sdl {

namespace {

constexpr double kPadding = 16;
constexpr double kTitleSize = 17, kMessageSize = 14, kButtonSize = 16;
constexpr double kButtonHeight = 44;
constexpr double kRingInset = 3;

DrawCommand rect(const Bounds& b, Color fill, double alpha) {
    DrawCommand c;
    c.kind = DrawKind::Rect;
    c.box = b;
    c.fill = fill;
    c.alpha = alpha;
    return c;
}

// The transform puts the origin at the text's centre and the box lies evenly round it: a top of
// 100 and a height of 20 give a centre at 110 and a box from -10 to 10.
DrawCommand text(const std::string& s, double centreX, double top, TextSize size, double fontSize,
                 double wrap, Color colour) {
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.transform = Affine::place(centreX, top + size.height / 2, 0, 1, 1);
    c.box = Bounds{-size.width / 2, -size.height / 2, size.width / 2, size.height / 2, false};
    c.text = s;
    c.fontSize = fontSize;
    c.wrapWidth = wrap;
    c.fill = colour;
    return c;
}

}  // namespace

AlertId SdlAlerts::showAlert(const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons, AlertCallback callback,
                             int focusedButton) {
    Open open{++lastId_, title, message, buttons, std::move(callback), focusedButton};
    // layoutFor divides the panel's width by the number of buttons, so there must be at least one.
    if (open.buttons.empty()) {
        open.buttons.push_back("OK");
    }
    open_.push_back(std::move(open));
    ++version_;
    return AlertId{lastId_};
}

// Works on an alert still waiting as well as the one shown; an id already answered or cancelled is
// ignored.
void SdlAlerts::cancel(AlertId id) {
    const auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.id == id.id; });
    if (it == open_.end()) {
        return;
    }
    answered_.emplace_back(std::move(it->callback), AlertAnswer{true, 0});
    // pressed_ belongs to the alert in front, so cancelling one behind it must not drop a press in
    // progress.
    if (it == open_.begin()) {
        pressed_ = 0;
    }
    open_.erase(it);
    ++version_;
}

void SdlAlerts::answer(int index) {
    if (open_.empty()) {
        return;
    }
    answered_.emplace_back(std::move(open_.front().callback), AlertAnswer{index == 0, index});
    open_.pop_front();
    pressed_ = 0;
    ++version_;
}

// For a content area of 320 by 480, a title 20 high and a message 17 high, the panel is 280 wide
// and 16 + 20 + 8 + 17 + 16 + 44 = 121 high. Its top is at 179.5 and the button row starts at
// 256.5; two buttons get 140 each. Without a message its height and the gap of 8 drop out, leaving
// 96.
SdlAlerts::Layout SdlAlerts::layoutFor(const Open& open, ContentSize content) const {
    Layout l;
    const double width = std::min(280.0, content.width - 40.0);
    const double inner = width - 2 * kPadding;
    l.title = metrics_.measure("", kTitleSize, open.title, inner);
    l.message = open.message.empty() ? TextSize{} : metrics_.measure("", kMessageSize, open.message, inner);
    const double height = kPadding + l.title.height + (open.message.empty() ? 0 : 8 + l.message.height) +
                          kPadding + kButtonHeight;
    const double x0 = (content.width - width) / 2, y0 = (content.height - height) / 2;
    l.panel = Bounds{x0, y0, x0 + width, y0 + height, false};
    l.titleY = y0 + kPadding;
    l.messageY = l.titleY + l.title.height + 8;
    l.buttonY = y0 + height - kButtonHeight;
    const double each = width / static_cast<double>(open.buttons.size());
    for (std::size_t i = 0; i < open.buttons.size(); ++i) {
        const double bx = x0 + each * static_cast<double>(i);
        l.buttons.push_back(Bounds{bx, l.buttonY, bx + each, y0 + height, false});
    }
    return l;
}

bool SdlAlerts::handleTouch(TouchPhase phase, Point p) {
    if (open_.empty()) {
        return false;
    }
    const Layout l = layoutFor(open_.front(), content_);
    int under = 0;
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        if (l.buttons[i].contains(p)) {
            under = static_cast<int>(i) + 1;
        }
    }
    if (phase == TouchPhase::Began) {
        pressed_ = under;
        ++version_;
    } else if (phase == TouchPhase::Ended) {
        const int pressed = pressed_;
        pressed_ = 0;
        ++version_;
        // Press and release must meet on the same button: pressing 2 and releasing on 1, or
        // outside the buttons, answers nothing.
        if (pressed != 0 && pressed == under) {
            answer(pressed);
        }
    } else if (phase == TouchPhase::Cancelled) {
        pressed_ = 0;
        ++version_;
    }
    return true;
}

AlertKeys::OnScreen SdlAlerts::onScreen() const {
    if (open_.empty()) {
        return {};
    }
    const Open& o = open_.front();
    return {o.id, static_cast<int>(o.buttons.size()), o.firstFocus};
}

bool SdlAlerts::handleKey(const std::string& keyName, KeyPhase phase, bool isShift) {
    const int before = focusedButton();
    // Called even with no alert open, because keys_ may still have to swallow the release of a key
    // pressed while one showed.
    const bool isTaken =
        keys_.handle(keyName, phase, isShift, onScreen(), [this](int index) { answer(index); });
    if (focusedButton() != before) {
        ++version_;
    }
    return isTaken;
}

int SdlAlerts::focusedButton() const {
    return open_.empty() ? 0 : keys_.focusedButton(onScreen());
}

void SdlAlerts::build(DrawList& out) const {
    const ContentSize content = content_;
    out.commands.clear();
    if (open_.empty()) {
        return;
    }
    const Open& open = open_.front();
    const Layout l = layoutFor(open, content);
    const Color ink{0.1, 0.1, 0.12}, accent{0.0, 0.38, 0.85};
    // Later commands cover earlier ones, so the order matters: dimmed screen, panel, texts, then
    // for each button its pressed fill, divider, focus ring and label.
    out.commands.push_back(
        rect(Bounds{0, 0, double(content.width), double(content.height), false}, {0, 0, 0}, 0.45));
    out.commands.push_back(rect(l.panel, {0.97, 0.97, 0.97}, 1));
    const double inner = l.panel.width() - 2 * kPadding;
    const double cx = (l.panel.xMin + l.panel.xMax) / 2;
    out.commands.push_back(text(open.title, cx, l.titleY, l.title, kTitleSize, inner, ink));
    if (!open.message.empty()) {
        out.commands.push_back(text(open.message, cx, l.messageY, l.message, kMessageSize, inner, ink));
    }
    out.commands.push_back(
        rect(Bounds{l.panel.xMin, l.buttonY, l.panel.xMax, l.buttonY + 1, false}, {0.8, 0.8, 0.8}, 1));
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        const Bounds& b = l.buttons[i];
        if (pressed_ == static_cast<int>(i) + 1) {
            out.commands.push_back(rect(b, {0.85, 0.88, 0.95}, 1));
        }
        if (i > 0) {
            out.commands.push_back(
                rect(Bounds{b.xMin, b.yMin, b.xMin + 1, b.yMax, false}, {0.8, 0.8, 0.8}, 1));
        }
        if (focusedButton() == static_cast<int>(i) + 1) {
            // The game's focus ring, inside the button's cell so that it never leaves the panel.
            const double m = kRingInset, t = FocusRing::RING_WIDTH;
            const Color ring = FocusRing::RING_COLOR;
            out.commands.push_back(
                rect(Bounds{b.xMin + m, b.yMin + m, b.xMax - m, b.yMin + m + t, false}, ring, 1));
            out.commands.push_back(
                rect(Bounds{b.xMin + m, b.yMax - m - t, b.xMax - m, b.yMax - m, false}, ring, 1));
            out.commands.push_back(
                rect(Bounds{b.xMin + m, b.yMin + m, b.xMin + m + t, b.yMax - m, false}, ring, 1));
            out.commands.push_back(
                rect(Bounds{b.xMax - m - t, b.yMin + m, b.xMax - m, b.yMax - m, false}, ring, 1));
        }
        const TextSize size = metrics_.measure("", kButtonSize, open.buttons[i], 0);
        out.commands.push_back(text(open.buttons[i], (b.xMin + b.xMax) / 2,
                                    b.yMin + (kButtonHeight - size.height) / 2, size, kButtonSize, 0,
                                    accent));
    }
}

bool SdlAlerts::deliver() {
    // Taken out first because a callback may cancel another alert, which adds to answered_; that
    // answer waits for the next call instead of changing the list being walked.
    auto done = std::move(answered_);
    answered_.clear();
    for (auto& [callback, answer] : done) {
        if (callback) {
            callback(answer);
        }
    }
    return !done.empty();
}

}  // namespace veltis::engine::sdl
