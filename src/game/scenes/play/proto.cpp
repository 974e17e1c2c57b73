/*
 * Runs the play scene: it takes the level from the navigator, builds the board and routes touches,
 * keys, the back key and frames to the functions that work on the shared PlayState. create makes
 * that state and must come before enter, which sets up level, attempt, display and board in that
 * order and only then listens for swipes and frames. During a move the frame handler follows the
 * phase: it steps the slides while tiles are queued, then lights the board and checks for a win or
 * spent moves. Restarting rebuilds the board in place, while leaving cancels timers and removes
 * the board before changing scene.
 */
#include "game/scenes/play/proto.h"

#include "core/DirectionUtils.h"
#include "core/FatalError.h"
#include "game/scenes/play/PlayControls.h"
#include "game/scenes/play/PlayHint.h"
#include "game/scenes/play/PlayKeys.h"
#include "game/scenes/play/PlayLayout.h"
#include "game/scenes/play/PlayLevelEnd.h"
#include "game/scenes/play/PlayLighting.h"
#include "game/scenes/play/PlayMoves.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr const char* kPlayMode = "play";

int directionOf(KSwipeType type) {
    switch (type) {
        case KSwipeType::swipeLeft:
            return DirectionUtils::LEFT;
        case KSwipeType::swipeRight:
            return DirectionUtils::RIGHT;
        case KSwipeType::swipeUp:
            return DirectionUtils::UP;
        case KSwipeType::swipeDown:
            return DirectionUtils::DOWN;
    }
    return 0;
}

}  // namespace

proto::proto(Game& game)
    : game_(game), engine_(game.engine), tutorial_(game.engine, game.texts, game.navigator) {}

// The listeners are registered with the engine, not owned by it through this object, so they are
// taken out here. Both calls do nothing for a listener that destroy has already removed.
proto::~proto() {
    stopListening();
    stopListeningToKeys();
}

void proto::create(const engine::SceneEvent&) {
    PlayHooks hooks;
    hooks.playSound = [this](const std::string& key) { game_.sounds.dispatchSoundWithKey(key); };
    hooks.ignoreBackPress = [this](bool isIgnored) { game_.backNavigation.ignoreBackPress(isIgnored); };
    hooks.moveMade = [this] { PlayHint::stop(*this); };
    // The state must be owned by a shared pointer: slides and timers reach it through
    // weak_from_this, and without an owner their callbacks would find nothing and the move would
    // never end.
    state_ = std::make_shared<PlayState>(game_.engine, game_.colors, view(), std::move(hooks));
    chime_ = game_.engine.audio().loadSound(CHIME_FILE);
    game_.engine.setBackgroundColor({1, 1, 1});
}

void proto::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Did) {
        enter();
    }
}

void proto::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    // Whatever took the screen away, play stops with it.
    if (phase == engine::ScenePhase::Did && state_) {
        // The key listeners stay registered here; onKey turns presses away by itself while another
        // scene is current.
        stopListening();
        state_->stopPlay();
    }
}

// Empties the scene for another entry. The group pointers are dropped along with the view's
// contents, so that none is left pointing at a group of the previous level.
void proto::clearScreen() {
    PlayState& s = *state_;
    stopListening();
    tutorial_.cancelAnimation();
    clearLevelEndTimers();
    PlayLayout::removeBoard(s);
    view().removeAll();
    s.movesGroup.reset();
    s.levelNumberGroup.reset();
    s.tutorialGroup.reset();
    // Set directly, because stopPlay would keep Ending and carry the end of the old level over.
    s.phase = PlayPhase::Off;
}

void proto::destroy() {
    stopListening();
    stopListeningToKeys();
    tutorial_.cancelAnimation();
    // The state exists only after create, so a scene destroyed before that has just its listeners
    // and tutorial to stop.
    if (state_) {
        for (const auto& timer : state_->endTimers) {
            engine_.cancel(timer);
        }
        state_->endTimers.clear();
        state_->stopPlay();
        PlayLayout::removeBoard(*state_);
    }
}

void proto::overlayBegan(const std::string&, const engine::SceneParams&) {
    if (state_) {
        PlayKeys::coverCursor(*state_);
    }
}

void proto::overlayEnded(const std::string&) {
    // Once an overlay has closed the back key leaves the level again.
    registerBackAction();
    if (state_) {
        PlayKeys::placeCursor(*state_);
    }
}

void proto::takeCurrentLevel() {
    if (state_->level) {
        PlayHint::stop(*this);
    }
    // Levels are compared by pointer: entering again with the same level object keeps moveShown,
    // and with it the limit on stars, while another level clears it.
    if (state_->level != game_.navigator.currentLevel) {
        state_->moveShown = false;
    }
    state_->level = game_.navigator.currentLevel;
    takeSession();
    state_->playMode = game_.navigator.playMode.value_or("");
    // Checked before startAttempt, which dereferences the level.
    if (!state_->level) {
        stopGame("The play scene was entered without a level to play");
    }
}

// session_ does not own the session, and the methods that use it need this call first; enter makes
// it before anything else asks for the session.
void proto::takeSession() {
    session_ = &LevelSession::of(game_.navigator);
}

bool proto::isGuidedLevel() const {
    return tutorial_.isGuidedLevel();
}

// Pairs each square with its record by index, which relies on tileViews and grid.tiles having the
// same order and length.
std::vector<TileSquare> proto::tileSquares() const {
    std::vector<TileSquare> tiles;
    tiles.reserve(state_->tileViews.size());
    for (std::size_t i = 0; i < state_->tileViews.size(); ++i) {
        tiles.push_back({state_->tileViews[i].square, state_->grid.tiles[i]});
    }
    return tiles;
}

// The order matters: the attempt needs the level, the tutorial needs the built tiles, and touches
// and frames are listened to only once the board stands.
void proto::enter() {
    if (hasEntered_) {
        clearScreen();
    }
    hasEntered_ = true;
    takeSession();
    PlayState& s = *state_;
    Game& g = game_;
    g.backNavigation.ignoreBackPress(false);
    registerBackAction();
    // The scene just left is removed, unless it is this one, as when one level follows another;
    // removing it then would take away the scene being entered.
    if (const std::string previous = g.engine.scenes().previousSceneName();
        !previous.empty() && previous != NAME) {
        g.engine.scenes().removeScene(previous);
    }

    s.phase = PlayPhase::Off;
    PlayKeys::hideCursor(s);
    startListeningToKeys();
    // A strong pointer here would make the scene own itself through touch_, and it would never be
    // freed.
    const auto self = weak_from_this();
    touch_.didReceivedSwipe = [self](TouchManager& detector, KSwipeType type) {
        if (const auto live = self.lock()) {
            live->didSwipeBoard(detector, type);
        }
    };

    takeCurrentLevel();
    startAttempt();

    PlayControls::createHud(*this);
    if (g.navigator.currentLevelIndex) {
        g.engine.analytics().logEvent("Game Play ground");
    }

    buildBoard();
    startListening();

    PlayControls::createButtons(*this);
    PlayControls::showControlsAfterEntry(*this);
    if (isGuidedLevel()) {
        s.tutorialGroup = tutorial_.init(view(), s.tutorialGroup);
        tutorial_.displayTutorial(view(), s.tutorialGroup, tileSquares());
    }
    if (s.hasNoRecord) {
        PlayControls::hideStars(s);
    }
    g.backNavigation.ignoreBackPress(false);
    registerBackAction();
    g.internet.updateInternetStatus();
}

// Starts the count afresh for the level already taken. It leaves moveShown alone, so a restart
// does not lift the limit on stars.
void proto::startAttempt() {
    PlayState& s = *state_;
    const ScoringRecord record = game_.scoring.levelDataMatchingID(s.level->levelID.value_or(nullptr));
    s.recordMoves = record.moves;
    s.recordTime = record.elapsedtime;
    // A record of 0 moves stands for no record.
    s.hasNoRecord = s.recordMoves < 1;
    s.moveBudget = game_.scoring.getReferenceMovesForLevel(*s.level);
    s.movesMade = 0;
    s.movesLeft = s.moveBudget;
    s.startTime = game_.engine.systemTimeMs();
}

void proto::buildBoard() {
    PlayState& s = *state_;
    // Read before the tiles and pins are built, so one board has symbols throughout or not at all;
    // a changed setting shows on the next build.
    s.showsSymbols = game_.config.showsSymbols();
    // Nothing is lit before the first move; a level too small to play stops here.
    PlayLayout::layoutGrid(s);
    PlayLayout::buildTiles(s);
    PlayLayout::buildPins(s);
    // Idle comes last: until then the phase is Off and swipes are refused.
    s.phase = PlayPhase::Idle;
}

// The callback is kept by the game's back navigation, which may hold it after the scene has gone,
// hence the weak pointer. Listening stops first, so no frame or swipe acts on a board about to be
// removed.
void proto::registerBackAction() {
    const auto self = weak_from_this();
    game_.backNavigation.callCleanBeforeRemove = [self] {
        const auto live = self.lock();
        if (!live) {
            return;
        }
        live->stopListening();
        if (live->isGuidedLevel()) {
            live->tutorial().cancelAnimation();
        }
        live->leavePlayScene(true);
    };
}

void proto::didPressRefresh() {
    PlayState& s = *state_;
    PlayHint::stop(*this);
    Game& g = game_;
    // Assigned directly, since a restart also has to bring back a level that has ended, which
    // stopPlay would leave in Ending.
    s.phase = PlayPhase::Off;
    startAttempt();
    PlayMoves::showMovesLeft(s);

    PlayControls::updateStarsOnRestart(*this);
    PlayControls::setHudVisible(*this, true);
    if (s.hasNoRecord) {
        PlayControls::hideStars(s);
    }
    PlayControls::updateLevelNumber(*this);
    // The display was just made visible; a guided level whose session hides it is the exception.
    if (isGuidedLevel() && !session().showsHudOnGuidedLevel()) {
        PlayControls::setHudVisible(*this, false);
    }

    // Whatever the last board still had in flight goes with it, its due pin update included.
    PlayLayout::removeBoard(s);
    view().alpha = 1;
    buildBoard();

    if (isGuidedLevel()) {
        // An empty result means that the group at hand is kept.
        if (auto group = tutorial_.initIfNecessary(view(), s.tutorialGroup)) {
            s.tutorialGroup = std::move(group);
        }
        tutorial_.displayTutorial(view(), s.tutorialGroup, tileSquares());
    }
    PlayKeys::placeCursor(s);
    g.internet.updateInternetStatus();
}

// Needs a session taken by enter. The back key leads to the session's back scene, other ways out
// to its list scene.
void proto::leavePlayScene(bool byBackKey) {
    PlayState& s = *state_;
    s.stopPlay();
    engine::SceneOptions options;
    options.effect = engine::SceneEffect::None;
    // Without a level, both the id and the level are passed on as JSON null.
    options.params.data["id"] = s.level ? s.level->levelID.value_or(nullptr) : nlohmann::json(nullptr);
    options.params.data["level"] = s.level ? s.level->serialize() : nlohmann::json(nullptr);
    options.params.data["mode"] = kPlayMode;
    clearLevelEndTimers();
    PlayLayout::removeBoard(s);
    const LevelSession& session = *session_;
    game_.engine.scenes().gotoScene(byBackKey ? session.backScene() : session.listScene(),
                                    std::move(options));
}

void proto::clearLevelEndTimers() {
    for (const auto& timer : state_->endTimers) {
        game_.engine.cancel(timer);
    }
    state_->endTimers.clear();
}

// Returns true when the frame changed something and false when there was nothing to do.
bool proto::didEnterFrame() {
    PlayState& s = *state_;
    switch (s.phase) {
        case PlayPhase::Sliding:
            // Sliding tiles ride on transitions, which keep the frames coming by themselves; the
            // last one to land hands over to the lighting.
            if (s.pendingTiles.empty()) {
                return false;
            }
            PlayMoves::stepMoveAnimation(s);
            return true;
        case PlayPhase::Lighting:
            // In any other mode the lighting is not run and the phase stays as it is.
            if (!s.level || s.playMode != kPlayMode) {
                return false;
            }
            return lightAfterMove();
        case PlayPhase::Off:
        case PlayPhase::Idle:
        case PlayPhase::Ending:
            break;
    }
    // At rest nothing changes until the next move.
    return false;
}

bool proto::lightAfterMove() {
    PlayState& s = *state_;
    // Comes first, as isFinished judges by the analysis made here.
    PlayLighting::updatePins(s);
    // The win is tested before the moves left, so a level solved with its last move is won, not
    // lost.
    if (PlayLighting::isFinished(s)) {
        PlayLevelEnd::win(*this);
        return true;
    }
    // The back key works again at once here, without waiting for the delayed timer of the slide.
    game_.backNavigation.ignoreBackPress(false);
    if (session().movesRunOut()) {
        PlayLevelEnd::checkNoMoreMoves(*this);
    }
    return true;
}

void proto::didSwipeBoard(TouchManager& detector, KSwipeType type) {
    // Uses the point where the swipe began, so the tile under the finger at the start is the one
    // that moves, however far the finger travels.
    didSwipeAt(detector.SwipeStartPosition.x, detector.SwipeStartPosition.y, directionOf(type));
}

void proto::didSwipeAt(double x, double y, int direction) {
    // A session whose moves do not run out plays with unlimited moves.
    PlayMoves::didSwipeBoard(*state_, x, y, direction, !session().movesRunOut());
}

// A release is taken exactly when its press was. This is tested before the scene checks, so a key
// that opens an overlay still has its release consumed here after the overlay has come up.
bool proto::onKey(const engine::KeyEvent& event) {
    if (event.phase == engine::KeyPhase::Up) {
        return usedKeys_.erase(event.keyName) != 0;
    }
    const auto& scenes = engine_.scenes();
    if (!state_ || !hasEntered_ || scenes.currentSceneName() != NAME || !scenes.overlayName().empty() ||
        scenes.isChangingScene()) {
        return false;
    }
    if (!PlayKeys::handleKey(*this, event)) {
        return false;
    }
    usedKeys_.insert(event.keyName);
    return true;
}

// Each listener is added only if it is not there yet, so calling this on each entry does not
// double them.
void proto::startListeningToKeys() {
    if (!keyListener_) {
        const auto self = weak_from_this();
        keyListener_ = engine_.input().addScreenKeyListener([self](const engine::KeyEvent& event) {
            const auto live = self.lock();
            return live && live->onKey(event);
        });
    }
    if (!cursorTouchListener_) {
        const auto self = weak_from_this();
        // The start of a touch hides the keyboard's cursor; the event itself goes on to the swipe
        // detection.
        cursorTouchListener_ = engine_.input().addTouchListener([self](const engine::TouchEvent& touch) {
            if (const auto live = self.lock();
                live && live->state_ && touch.phase == engine::TouchPhase::Began) {
                PlayKeys::hideCursor(*live->state_);
            }
        });
    }
}

void proto::stopListeningToKeys() {
    if (keyListener_) {
        engine_.input().removeScreenKeyListener(*keyListener_);
        keyListener_.reset();
    }
    if (cursorTouchListener_) {
        engine_.input().removeTouchListener(*cursorTouchListener_);
        cursorTouchListener_.reset();
    }
}

// May be called again while listening: the stored id keeps a second frame listener from being
// added, which would step the move twice a frame.
void proto::startListening() {
    startListeningToTouches();
    if (!frameListener_) {
        const auto self = weak_from_this();
        frameListener_ = game_.engine.addQuietFrameListener([self](const engine::FrameEvent&) {
            const auto live = self.lock();
            return live && live->didEnterFrame();
        });
    }
}

void proto::stopListening() {
    stopListeningToTouches();
    if (frameListener_) {
        engine_.removeFrameListener(*frameListener_);
        frameListener_.reset();
    }
}

void proto::startListeningToTouches() {
    touch_.subscribe(game_.engine.input());
}

void proto::stopListeningToTouches() {
    touch_.unsubscribe();
}

void registerPlayScene(Game& game) {
    // Holds the game by reference, so the game must outlive the registration. The scene is made as
    // a shared pointer because its callbacks depend on weak_from_this.
    game.engine.scenes().registerScene(proto::NAME, [&game] { return std::make_shared<proto>(game); });
}

}  // namespace veltis::game
