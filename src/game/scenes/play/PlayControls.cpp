/*
 * Builds the play scene's display and buttons and handles their taps. The objects and flags live
 * in the scene's PlayState, so createHud and createButtons must run before the functions that show
 * or update them. Which controls appear is asked of the session, and which level is current of the
 * navigator. Taps that change the game are ignored once the level is ending.
 */
#include "game/scenes/play/PlayControls.h"

#include "core/ColorUtils.h"
#include "game/scenes/HintLayer.h"
#include "game/scenes/play/PlayHint.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/scenes/play/proto.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game::PlayControls {

namespace {

engine::Color hex(const char* text) {
    const Rgb rgb = ColorUtils::hex2rgb(text);
    return {rgb.r, rgb.g, rgb.b};
}

// Gives 0 while no pack is current, which updateSkipButtons then treats like standing on the last
// level.
int packSize(proto& scene) {
    const auto& pack = scene.game().navigator.currentPack;
    return pack ? static_cast<int>(pack->levels.size()) : 0;
}

// xShare is the button's middle as a share of the content width; all the buttons share one row at
// 0.93 of the height. A tap that comes after the scene is gone is still consumed, but does
// nothing.
engine::ImagePtr makeButton(proto& scene, const char* file, double xShare, void (*action)(proto&)) {
    engine::Engine& e = scene.game().engine;
    auto button = e.newImage(&scene.view(), file, ICON_SIZE, ICON_SIZE);
    button->x = e.contentWidth() * xShare;
    button->y = e.contentHeight() * 0.93;
    // The scene owns the button, so the listener holds the scene weakly.
    const auto self = scene.weak_from_this();
    button->addTapListener([self, action](const engine::TapEvent&) {
        if (const auto live = self.lock()) {
            action(*live);
        }
        return true;
    });
    return button;
}

// Rating 1 picks the solved star and 2 the completed one. Any other rating changes nothing unless
// this is a restart, which clears both. The flags record which star belongs to the level, apart
// from whether it is visible now, so setHudVisible can bring back the right one.
void setStar(PlayState& s, int rating, bool isRestart) {
    if (rating == 1) {
        s.isSolvedStarActive = true;
        s.isCompletedStarActive = false;
        s.solvedStar->isVisible = true;
        s.completedStar->isVisible = false;
    } else if (rating == 2) {
        s.isCompletedStarActive = true;
        s.isSolvedStarActive = false;
        s.completedStar->isVisible = true;
        s.solvedStar->isVisible = false;
    } else if (isRestart) {
        hideStars(s);
        s.isSolvedStarActive = false;
        s.isCompletedStarActive = false;
    }
    // Runs last and so overrides the rating: with a recordTime of 0 even a rating of 2 ends with
    // the solved star.
    if (s.recordTime < 1) {
        s.isSolvedStarActive = true;
        s.solvedStar->isVisible = true;
        s.isCompletedStarActive = false;
        s.completedStar->isVisible = false;
    }
}

bool showsButtons(proto& scene) {
    return scene.session().showsButtons(scene.game().navigator);
}

// Shared by next and previous: the move itself is the navigator's.
void skipTo(proto& scene, void (GameNavigator::*move)(), const char* event) {
    if (scene.state().isLevelEnding()) {
        return;
    }
    Game& g = scene.game();
    g.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PROTO_SKIP);
    g.engine.analytics().logEvent(event);
    if (scene.isGuidedLevel()) {
        scene.tutorial().cancelAnimation();
    }
    (g.navigator.*move)();
    scene.takeCurrentLevel();
    scene.didPressRefresh();
    updateSkipButtons(scene);
}

}  // namespace

// Creates the move counter, the level number and the stars, in that order, then sets them for the
// current level. The stars must exist before setStar, which uses both without checking.
void createHud(proto& scene) {
    PlayState& s = scene.state();
    engine::Engine& e = scene.game().engine;
    const double w = e.contentWidth();
    const double h = e.contentHeight();

    s.movesGroup = e.newGroup(&scene.view());
    engine::TextOptions moves;
    moves.text = PlayMoves::movesText(s.movesLeft);
    moves.x = 0.12 * w;
    moves.y = 0.05 * h;
    moves.font = FontUtils::gameFont;
    moves.fontSize = 32;
    s.movesLeftText = e.newText(s.movesGroup.get(), moves);
    s.movesLeftText->fill = hex("#67a900");

    engine::TextOptions label;
    label.text = scene.game().texts.getText("MOVES");
    label.x = 0.12 * w;
    label.y = 0.11 * h;
    label.font = FontUtils::gameFont;
    label.fontSize = 16;
    // Made outside the group because its width is needed for the rule, which is drawn first. At a
    // width of 320, a label 60 wide is centred on 38.4 and gives a rule from 8.4 to 68.4.
    auto labelText = std::make_shared<engine::Text>(e.fontMetrics(), label);
    labelText->fill = {0, 0, 0};
    const double half = labelText->width / 2;
    s.movesRule = e.newLine(s.movesGroup.get(), 0.12 * w - half, 0.09 * h, 0.12 * w + half, 0.09 * h);
    s.movesRule->stroke = {0, 0, 0};
    s.movesRule->strokeWidth = 1;
    s.movesRule->alpha = 0.6;
    s.movesGroup->insert(labelText);
    s.movesLabel = labelText;

    s.levelNumberGroup = e.newGroup(&scene.view());
    engine::TextOptions number;
    number.font = FontUtils::gameFont;
    number.fontSize = 18;
    s.levelIndexText = e.newText(s.levelNumberGroup.get(), number);
    s.levelIndexText->fill = {0, 0, 0};
    s.packSizeText = e.newText(s.levelNumberGroup.get(), number);
    s.packSizeText->fill = hex("#c9c9c9");
    updateLevelNumber(scene);

    s.completedStar = e.newImage(&scene.view(), COMPLETED_STAR, ICON_SIZE, ICON_SIZE);
    s.solvedStar = e.newImage(&scene.view(), SOLVED_STAR, ICON_SIZE, ICON_SIZE);
    // Both stars share one place, so no more than one should be visible at a time.
    for (const auto& star : {s.completedStar, s.solvedStar}) {
        star->x = 0.9 * w;
        star->y = 0.046 * h;
        star->isVisible = false;
    }
    s.isCompletedStarActive = false;
    s.isSolvedStarActive = false;
    // The scene's own level may not be set yet at this point; the navigator's current level then
    // stands in for it.
    setStar(s,
            scene.game().scoring.isLevelCompleted(s.level ? s.level.get()
                                                          : scene.game().navigator.currentLevel.get()),
            false);
    // Hides the display but leaves the star flags, so a later setHudVisible(true) can still show
    // the star.
    if (scene.isGuidedLevel() && !scene.session().showsHudOnGuidedLevel()) {
        s.levelNumberGroup->isVisible = false;
        s.movesGroup->isVisible = false;
        hideStars(s);
    }
}

// Sets both texts and lays them out again, as their widths change with the numbers. The pair is
// centred on the group's origin: widths of 20 and 30 with the spacing make 52, so the index is
// centred on -16 and the size on 11, with 2 between them.
void updateLevelNumber(proto& scene) {
    PlayState& s = scene.state();
    engine::Engine& e = scene.game().engine;
    Game& g = scene.game();
    const auto [index, size] = scene.session().levelNumber(g.navigator, g.daily);
    s.levelIndexText->setText(index);
    s.packSizeText->setText(size);
    constexpr double spacing = 2;
    const double total = s.levelIndexText->width + spacing + s.packSizeText->width;
    s.levelNumberGroup->x = 0.43 * e.contentWidth();
    s.levelNumberGroup->y = 0.04 * e.contentHeight();
    s.levelIndexText->x = -total / 2 + s.levelIndexText->width / 2;
    s.levelIndexText->y = 0;
    s.packSizeText->x =
        s.levelIndexText->x + s.levelIndexText->width / 2 + spacing + s.packSizeText->width / 2;
    s.packSizeText->y = 0;
}

// Allows for stars that have not been created, and leaves the flags as they are.
void hideStars(PlayState& s) {
    if (s.completedStar) {
        s.completedStar->isVisible = false;
    }
    if (s.solvedStar) {
        s.solvedStar->isVisible = false;
    }
}

// Asks for the rating again, so a result earned since the last start shows. Passing true lets a
// level without a rating lose the star of the level before.
void updateStarsOnRestart(proto& scene) {
    PlayState& s = scene.state();
    setStar(s, scene.game().scoring.isLevelCompleted(s.level.get()), true);
}

// Apart from the menu button, everything starts hidden until showControlsAfterEntry or a later
// update shows it.
void createButtons(proto& scene) {
    PlayState& s = scene.state();
    s.menuButton = makeButton(scene, MENU_BUTTON, 0.08, didTapMenu);
    s.restartButton = makeButton(scene, RESTART_BUTTON, 0.5, didTapRestart);
    s.nextButton = makeButton(scene, NEXT_BUTTON, 0.7, didTapNext);
    s.previousButton = makeButton(scene, PREVIOUS_BUTTON, 0.3, didTapPrevious);
    s.hintButton = makeButton(scene, HINT_BUTTON, 0.9, displayHint);
    s.menuButton->isVisible = showsButtons(scene);
    for (const auto& button : {s.restartButton, s.nextButton, s.previousButton, s.hintButton}) {
        button->isVisible = false;
    }
}

void showControlsAfterEntry(proto& scene) {
    if (!showsButtons(scene)) {
        return;
    }
    PlayState& s = scene.state();
    // This turns on both skip buttons as well, so updateSkipButtons must come afterwards to hide
    // those that lead to a locked level.
    setHudVisible(scene, true);
    s.menuButton->isVisible = true;
    s.restartButton->isVisible = true;
    updateSkipButtons(scene);
}

// Shows only the star whose flag is set, so showing the display again never adds one the level has
// not earned. The restart button is not switched here.
void setHudVisible(proto& scene, bool isVisible) {
    PlayState& s = scene.state();
    s.movesGroup->isVisible = isVisible;
    s.levelNumberGroup->isVisible = isVisible;
    if (s.isCompletedStarActive) {
        s.completedStar->isVisible = isVisible;
    }
    if (s.isSolvedStarActive) {
        s.solvedStar->isVisible = isVisible;
    }
    for (const auto& button : {s.hintButton, s.nextButton, s.previousButton, s.menuButton}) {
        if (button) {
            button->isVisible = isVisible;
        }
    }
}

// Decides from the unlock records, so it has to run again after each change of level. A missing
// index counts as level 1.
void updateSkipButtons(proto& scene) {
    PlayState& s = scene.state();
    Game& g = scene.game();
    const int n = packSize(scene);
    const int k = g.navigator.currentLevelIndex.value_or(1);
    const auto& unlocked = g.unlockedLevels;
    if (!scene.session().showsSkipButtons()) {
        s.nextButton->isVisible = false;
        s.previousButton->isVisible = false;
        return;
    }
    // Next wraps around at the end of the pack: with 30 levels, level 12 asks about 13 and level
    // 30 about 1.
    s.nextButton->isVisible =
        k >= n ? unlocked.thisLevelAlreadyUnlocked(1) : unlocked.thisLevelAlreadyUnlocked(k + 1);
    // Previous wraps the other way: on level 1 the button depends on the last level, n, being
    // unlocked.
    s.previousButton->isVisible =
        k > 1 ? unlocked.thisLevelAlreadyUnlocked(k) : unlocked.thisLevelAlreadyUnlocked(n);
}

void didTapNext(proto& scene) {
    skipTo(scene, &GameNavigator::nextLevel, "Hasket next game");
}

void didTapPrevious(proto& scene) {
    skipTo(scene, &GameNavigator::previousLevel, "Hasket previous game");
}

// Works like a skip without the move: the tutorial animation is stopped before the scene starts
// the level again.
void didTapRestart(proto& scene) {
    if (scene.state().isLevelEnding()) {
        return;
    }
    Game& g = scene.game();
    g.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PROTO_PAUSE);
    g.engine.analytics().logEvent("Refresh game");
    if (scene.isGuidedLevel()) {
        scene.tutorial().cancelAnimation();
    }
    scene.didPressRefresh();
    updateSkipButtons(scene);
}

// Listening stops before the scene is left, so no further input reaches a level that is on its way
// out.
void didTapMenu(proto& scene) {
    if (scene.state().isLevelEnding()) {
        return;
    }
    scene.game().sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_PROTO_PAUSE);
    scene.stopListening();
    if (scene.isGuidedLevel()) {
        scene.tutorial().cancelAnimation();
    }
    scene.leavePlayScene(false);
}

// One button with two uses: it stops a running search, or else opens the hint overlay over the
// board.
void displayHint(proto& scene) {
    if (scene.state().isLevelEnding()) {
        return;
    }
    // While a move is being searched for, the button stops the search.
    if (PlayHint::isThinking(scene.state())) {
        PlayHint::stop(scene);
        return;
    }
    Game& g = scene.game();
    // The board must not react while the overlay lies over it. Touches return through
    // resumeFunction, so the overlay has to call it when play goes on.
    scene.stopListeningToTouches();
    g.engine.analytics().logEvent("Hasket display hint");
    engine::OverlayOptions options;
    options.effect = engine::SceneEffect::Fade;
    options.time = HINT_FADE_MS;
    // The overlay keeps these functions for as long as it is open, so they hold the scene weakly
    // and do nothing once it is gone.
    const auto self = scene.weak_from_this();
    HintLayer::Params params;
    params.resumeFunction = [self] {
        if (const auto live = self.lock()) {
            live->startListeningToTouches();
        }
    };
    params.showMoveFunction = [self] {
        if (const auto live = self.lock()) {
            PlayHint::showMove(*live);
        }
    };
    options.params = params.toSceneParams();
    g.engine.scenes().showOverlay(HintLayer::NAME, std::move(options));
}

}  // namespace veltis::game::PlayControls
