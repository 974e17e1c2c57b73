/*
 * Shows the credits as pages of centred lines that fade from one to the next, by a timer or by the
 * mouse wheel, and start again after the last. create() loads the lines and menuGenerator()
 * measures the line height, shows the first page and starts the timer. showPage() records where
 * the page starts and where the next one begins, which both ways of turning rely on. isFading_
 * keeps wheel turns out while a page is changing, and stopPager() ends timer, fades and wheel
 * listener before the scene goes.
 */
#include "game/scenes/Credit.h"

#include <algorithm>

#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr const char* ANALYTICS_CREDITS = "Veltis credits";
constexpr double TOP = 0.15;
// The step between lines, as a share of the measured text height; the two spaces below are in turn
// multiples of that step.
constexpr double LINE_HEIGHT_FACTOR = 0.75;
constexpr double SPACE_ABOVE_TITLE = 0.8;
constexpr double SPACE_BELOW_TITLE = 0.25;

}  // namespace

// All or nothing: one bad entry refuses the list and fills error, which is left alone on success.
// The line number in the message counts from 1.
std::optional<std::vector<CreditLine>> parseCreditLines(const nlohmann::json& content,
                                                        const std::string& file, std::string& error) {
    if (!content.is_array()) {
        error = file + ": the credits are not a list of lines";
        return std::nullopt;
    }
    std::vector<CreditLine> lines;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const auto& entry = content[i];
        if (entry.is_string()) {
            lines.push_back({entry.get<std::string>(), false});
        } else if (entry.is_object() && entry.contains("title") && entry["title"].is_string()) {
            lines.push_back({entry["title"].get<std::string>(), true});
        } else {
            error = file + ": line " + std::to_string(i + 1) +
                    " is neither a text nor a {\"title\": text} object";
            return std::nullopt;
        }
    }
    return lines;
}

Credit::Credit(Game& game) : game_(game), transitions_(game.engine.transitions()) {}

// How many lines fit on a page when a title takes two slots. If a page had 10 slots and began with
// its only title, the title would use 2 and eight body lines the rest, which makes 10 - 1 = 9
// lines.
int Credit::pageLineCount(const std::vector<CreditLine>& lines, std::size_t start) {
    int slots = 0;
    int titles = 0;
    for (std::size_t i = start; i < start + PAGE_SLOTS; ++i) {
        ++slots;
        // Tested with >= because a title adds two slots and can step over the limit. A title that
        // falls in the very last slot is not counted as double, so it still fits as the page's
        // last line.
        if (slots >= PAGE_SLOTS) {
            break;
        }
        // Past the end of the list counts as a body line.
        if (i < lines.size() && lines[i].isTitle) {
            ++titles;
            ++slots;
        }
    }
    // Guards the unsigned subtraction, which would wrap round for a start past the end.
    const std::size_t left = start < lines.size() ? lines.size() - start : 0;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(PAGE_SLOTS - titles), left));
}

void Credit::create(const engine::SceneEvent&) {
    auto& engine = game_.engine;
    // Black lines on white, whatever came before.
    engine.setBackgroundColor(shell::WHITE);
    const double w = engine.contentWidth();
    const double h = engine.contentHeight();

    engine::TextOptions heading;
    heading.text = HEADING;
    heading.x = 0.5 * w;
    heading.y = 0.08 * h;
    heading.font = FontUtils::gameFont;
    heading.fontSize = HEADING_SIZE;
    engine.newText(&view(), heading)->fill = shell::BLACK;

    loadLines();
    // Needs the lines loaded above; with none it returns before making a page or a timer.
    menuGenerator();

    shell::addBackControl(engine, view(), [this] { didTapBack(); });
    // The listener captures this, so it must be removed before the scene is gone; stopPager() does
    // that through the handle kept here.
    wheelListener_ = engine.input().addWheelListener([this](const engine::WheelEvent& wheel) {
        turnPage(wheel.dy > 0);
        return true;
    });
}

void Credit::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase != engine::ScenePhase::Did) {
        return;
    }
    game_.engine.analytics().logEvent(ANALYTICS_CREDITS);
    shell::removePreviousScene(game_.engine.scenes(), NAME);
    game_.backNavigation.ignoreBackPress(false);
}

void Credit::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        stopPager();
    }
}

void Credit::destroy() {
    // stopPager() may already have run from didTapBack() or hide(). Running it again does no harm,
    // since it empties the handles it has used.
    stopPager();
}

void Credit::loadLines() {
    // Each language other than French gets the English credits.
    const std::string file = game_.texts.dictionary.currentLanguage == "fr" ? CREDITS_FR : CREDITS_EN;
    const auto content = game_.engine.store().loadTable(file, engine::BaseDir::Resource);
    if (!content) {
        game_.savedFiles.log(file + ": missing or unreadable; the credits stay empty");
        return;
    }
    std::string error;
    if (auto lines = parseCreditLines(*content, file, error)) {
        lines_ = std::move(*lines);
    } else {
        game_.savedFiles.log(error + "; the credits stay empty");
    }
}

void Credit::menuGenerator() {
    game_.engine.cancel(pager_);
    pager_ = {};
    if (lines_.empty()) {
        return;
    }
    // A throwaway text gives the real height of the font at this size; it is removed before the
    // page is built.
    auto sample = game_.engine.newText(&view(), {"Sample", 0, 0, FontUtils::gameFont, FONT_SIZE});
    lineHeight_ = LINE_HEIGHT_FACTOR * sample->height;
    sample->removeSelf();

    showPage(0);
    startPager();
}

void Credit::startPager() {
    game_.engine.cancel(pager_);
    pager_ = game_.engine.performWithDelay(
        PAGE_MS, [this] { beginPageChange(); }, 0);
}

void Credit::turnPage(bool isForward) {
    // A turn during a fade is dropped, not queued, so quick wheel steps move one page at a time.
    if (!page_ || isFading_ || isLeaving_ || lines_.empty()) {
        return;
    }
    std::size_t start = nextLine_ < lines_.size() ? nextLine_ : 0;
    if (!isForward) {
        if (pageStarts_.size() < 2) {
            return;  // the cycle's first page: nothing before it
        }
        // Drops the shown page, then the one before it, because showPage() adds its start again.
        // With starts 0, 9 and 18, going back leaves only 0, and showing 9 makes it 0 and 9.
        pageStarts_.pop_back();
        start = pageStarts_.back();
        pageStarts_.pop_back();
    }
    // Without this the timer could begin a second change during the fade. It is started anew once
    // the new page is up, so that page gets its full time.
    game_.engine.cancel(pager_);
    pager_ = {};
    isFading_ = true;
    engine::TransitionParams fadeOut;
    fadeOut.time = FADE_MS;
    fadeOut.alpha = 0;
    fadeOut.onComplete = [this, start] {
        if (page_) {
            page_->removeSelf();
            page_.reset();
        }
        showPage(start);
        startPager();
    };
    transitions_.to(page_, fadeOut);
}

void Credit::showPage(std::size_t start) {
    auto& engine = game_.engine;
    // Page 0 begins a new cycle, so going back never reaches into the previous one.
    if (start == 0) {
        pageStarts_.clear();
    }
    pageStarts_.push_back(start);
    const double w = engine.contentWidth();
    cursor_ = TOP * engine.contentHeight();
    const int count = pageLineCount(lines_, start);
    const engine::Color titleColor = [this] {
        const Rgb rgb = game_.colors.RGBByName(TITLE_COLOR);
        return engine::Color{rgb.r, rgb.g, rgb.b};
    }();

    page_ = engine.newGroup(&view());
    page_->alpha = 0;
    for (int k = 1; k <= count; ++k) {
        const CreditLine& line = lines_[start + static_cast<std::size_t>(k - 1)];
        // The first line of a page needs no gap above it, title or not.
        if (line.isTitle && k != 1) {
            cursor_ += SPACE_ABOVE_TITLE * lineHeight_;
        }
        // k already moves the text down one step per line, so cursor_ only gathers the extra space
        // of titles. With a step of 40, a title further down adds 32 above itself and 10 below.
        auto text = engine.newText(
            page_.get(), {line.text, 0.5 * w, cursor_ + k * lineHeight_, FontUtils::gameFont, FONT_SIZE});
        text->fill = line.isTitle ? titleColor : shell::BLACK;
        if (line.isTitle) {
            cursor_ += SPACE_BELOW_TITLE * lineHeight_;
        }
    }
    // Equals the number of lines once the last page is shown, which is how both page changes know
    // to start over.
    nextLine_ = start + static_cast<std::size_t>(count);

    // A wheel turn waits for the page to be in: two fades on one page would fight.
    isFading_ = true;
    engine::TransitionParams fadeIn;
    fadeIn.time = FADE_MS;
    fadeIn.alpha = 1;
    fadeIn.onComplete = [this] { isFading_ = false; };
    transitions_.to(page_, fadeIn);
}

void Credit::beginPageChange() {
    if (!page_) {
        return;
    }
    // Set before the fade so the wheel cannot turn the same page; showPage() keeps it set until
    // the new page is fully in.
    isFading_ = true;
    engine::TransitionParams fadeOut;
    fadeOut.time = FADE_MS;
    fadeOut.alpha = 0;
    fadeOut.onComplete = [this] {
        if (page_) {
            page_->removeSelf();
            page_.reset();
        }
        if (nextLine_ < lines_.size()) {
            // The timer is not started again here, as the running one also serves the next page.
            // Only the restart from the first line sets up a new one.
            showPage(nextLine_);
        } else {
            menuGenerator();
        }
    };
    transitions_.to(page_, fadeOut);
}

void Credit::stopPager() {
    game_.engine.cancel(pager_);
    pager_ = {};
    // The fades' callbacks use this scene and its page, so none may be left pending.
    transitions_.cancelAll();
    // Cleared by hand, because the fade that would have cleared it has just been cancelled.
    isFading_ = false;
    if (wheelListener_) {
        game_.engine.input().removeWheelListener(*wheelListener_);
        wheelListener_.reset();
    }
}

void Credit::didTapBack() {
    if (isLeaving_) {
        return;
    }
    // Set first, so a second tap cannot play the sound or change the scene again; it also blocks
    // turnPage().
    isLeaving_ = true;
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_CREDITS_BACK);
    stopPager();
    game_.engine.scenes().gotoScene("GameHome", shell::fadeOf(400));
}

}  // namespace veltis::game
