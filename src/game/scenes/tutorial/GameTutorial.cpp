/*
 * Shows an instruction label and a sweeping hand for the navigator's current level, with every
 * delay and fade run through one timer manager and one transition manager. init builds both
 * managers, the label and the hand; until then they are empty, and the other methods test for
 * that. displayTutorial picks the guidance and the start tile, then hands over to showInstruction
 * and sweepsOver, which repeats sweep. showMove reuses the same sweeps on request. Stopping means
 * cancelling both managers first, then setting what the label and hand look like at rest.
 */
#include "game/scenes/tutorial/GameTutorial.h"

#include "game/toolkit/FontUtils.h"

namespace veltis::game {

namespace {

constexpr double kLabelFadeMs = 1000;
constexpr double kResetFadeMs = 500;
// Between the starts of two sweeps, as a share of a sweep's length.
constexpr double kSweepSpacing = 1.5;

}  // namespace

// The key is the lookup text passed to getText, not what the player reads. Level 5 alone finds its
// tile by position, and level 6 has an instruction but no hand. The default has neither, so
// displayTutorial starts nothing for it.
GameTutorial::Guidance GameTutorial::guidanceFor(int levelIndex) {
    switch (levelIndex) {
        case 1:
            return {"Move the white tile down", 500, Hand::Down, false};
        case 2:
            return {"Push the white tile up", 1000, Hand::Up, false};
        case 3:
            return {"Move the white tile to the left", 1000, Hand::Left, false};
        case 4:
            return {"Move the white tile to the right", 1000, Hand::Right, false};
        case 5:
            return {"Move the green tile down", 1000, Hand::Down, true};
        case 6:
            return {"Push tiles to find the good path", 1000, Hand::None, false};
        default:
            return {};
    }
}

// Only references are kept, so the engine, texts and navigator must outlive this object.
GameTutorial::GameTutorial(engine::Engine& engine, const TextHelper& texts, const GameNavigator& navigator)
    : engine_(engine), texts_(texts), navigator_(navigator) {}

// Nothing of the guidance may outlive it: its timers and transitions call back into it.
GameTutorial::~GameTutorial() {
    cancelAnimation();
}

bool GameTutorial::isGuidedLevel() const {
    const auto& pack = navigator_.currentPack;
    const auto index = navigator_.currentLevelIndex;
    return pack && pack->packName == GameNavigator::INITIAL_PACK && index && *index >= 1 &&
           *index <= LAST_GUIDED_LEVEL;
}

engine::GroupPtr GameTutorial::init(engine::Group& sceneView, const engine::GroupPtr& /*tutorialGroup*/) {
    // Callbacks still waiting would act on the label and hand about to be replaced, so they are
    // cancelled before the new managers are put in place.
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
    timers_.emplace(TimerManager::create(engine_.timers()));
    transitions_.emplace(engine_.transitions());
    group_ = engine_.newGroup(&sceneView);
    engine::TextOptions options;
    options.font = FontUtils::tutorialFont2;
    options.fontSize = LABEL_SIZE;
    label_ = engine_.newText(group_.get(), options);
    label_->fill = {0, 0, 0};
    hand_ = engine_.newImage(group_.get(), HAND_IMAGE, HAND_SIZE, HAND_SIZE);
    hand_->isVisible = false;
    return group_;
}

engine::GroupPtr GameTutorial::initIfNecessary(engine::Group& sceneView,
                                               const engine::GroupPtr& tutorialGroup) {
    // A label removed along with its scene's view still leaves a non-null pointer here, hence the
    // isRemoved test.
    if (!timers_ || !transitions_ || !label_ || label_->isRemoved()) {
        return init(sceneView, tutorialGroup);
    }
    return nullptr;
}

void GameTutorial::showInstruction(const std::string& key, bool fromTransparent) {
    if (fromTransparent) {
        label_->alpha = 0;
    }
    label_->setText(texts_.getText(key));
    label_->fill = {0, 0, 0};
    label_->anchorX = 0.5;
    label_->anchorY = 0.5;
    label_->x = engine_.contentWidth() / 2;
    label_->y = engine_.contentHeight() * 0.2;
    engine::TransitionParams fade;
    fade.time = kLabelFadeMs;
    fade.alpha = 1;
    transitions_->to(label_, std::move(fade));
}

void GameTutorial::displayTutorial(engine::Group& sceneView, const engine::GroupPtr& /*tutorialGroup*/,
                                   const std::vector<TileSquare>& tiles) {
    if (!isGuidedLevel() || !timers_ || !label_) {
        return;
    }
    // isGuidedLevel has already established that the index holds a value.
    const Guidance guidance = guidanceFor(*navigator_.currentLevelIndex);
    const bool isFirstLevel = *navigator_.currentLevelIndex == 1;
    if (guidance.instructionKey) {
        const std::string key = *guidance.instructionKey;
        timers_->performWithDelay(guidance.delayMs,
                                  [this, key, isFirstLevel] { showInstruction(key, isFirstLevel); });
    }
    if (guidance.hand == Hand::None || tiles.empty()) {
        return;
    }
    const TileSquare* start = nullptr;
    for (const TileSquare& tile : tiles) {
        const bool isStart =
            guidance.startsOnRow1Column2 ? tile.tile.standsOn(1, 2) : tile.tile.colorIndex == RED_TILE_COLOR;
        if (isStart) {
            start = &tile;
            break;
        }
    }
    // A level without its start tile gets no hand rather than a hand pointing nowhere.
    if (start == nullptr) {
        return;
    }
    // One tile's width serves as the sweep length for the whole board; the list is known not to be
    // empty here.
    const double side = tiles.front().square->contentWidth();
    if (isFirstLevel) {
        // The tile is copied because start points into the caller's list, which may be gone when
        // the timer fires. On level 1 the hand waits the same 500 ms as the instruction; on the
        // other levels it starts at once, ahead of the text.
        const TileSquare tile = *start;
        engine::Group* view = &sceneView;
        const Hand hand = guidance.hand;
        timers_->performWithDelay(guidance.delayMs,
                                  [this, tile, hand, side, view] { sweepsOver(tile, hand, side, *view); });
    } else {
        sweepsOver(*start, guidance.hand, side, sceneView);
    }
}

void GameTutorial::sweepsOver(const TileSquare& tile, Hand hand, double tileSide, engine::Group& sceneView) {
    // Up and left are the negative directions, so a tile side of 60 gives -60 for them and 60 for
    // down and right.
    const double distance = (hand == Hand::Left || hand == Hand::Up) ? -tileSide : tileSide;
    const double startX = tile.square->x + HAND_SIZE * 0.3;
    const double startY = tile.square->y - HAND_SIZE * 0.2;
    // The waiting timers hold plain pointers to this object and the view, so they must be
    // cancelled before either goes.
    engine::Group* view = &sceneView;
    sweep(hand, startX, startY, distance, sceneView);
    for (int k = 1; k < SWEEPS; ++k) {
        // Sweeps start at 0, 3750 and 7500 ms. One lasts 500 ms of fade-in plus 2500 ms of
        // movement, so the hand rests 750 ms before the next and two sweeps never pull at it
        // together.
        timers_->performWithDelay(kSweepSpacing * SWEEP_MS * k, [this, hand, startX, startY, distance, view] {
            sweep(hand, startX, startY, distance, *view);
        });
    }
}

void GameTutorial::showMove(engine::Group& sceneView, const TileSquare& tile, Hand hand, double tileSide) {
    if (!timers_ || !hand_) {
        return;
    }
    // Clears sweeps left from an earlier call, which would otherwise move the same hand.
    hideHand();
    sweepsOver(tile, hand, tileSide, sceneView);
}

void GameTutorial::hideHand() {
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
    // Its fade may have been cut short with the hand's.
    if (label_ && !label_->text().empty()) {
        label_->alpha = 1;
    }
    if (hand_) {
        hand_->alpha = 0;
        hand_->isVisible = false;
    }
}

void GameTutorial::sweep(Hand hand, double startX, double startY, double distance, engine::Group& sceneView) {
    hand_->anchorX = 0.5;
    hand_->anchorY = 0;
    hand_->x = startX;
    hand_->y = startY;
    hand_->alpha = 0;
    hand_->isVisible = true;
    if (group_ && group_->parent() == &sceneView) {
        sceneView.toFront(*group_);
    }
    hand_->toFront();
    const bool isAlongX = hand == Hand::Left || hand == Hand::Right;
    engine::TransitionParams fadeIn;
    fadeIn.time = HAND_FADE_IN_MS;
    fadeIn.alpha = 1;
    // The movement starts only once the hand is fully visible. It sets a target on one axis and
    // fades to 0 on the way, so the hand ends unseen and the next sweep can put it back at the
    // start.
    fadeIn.onComplete = [this, isAlongX, startX, startY, distance] {
        engine::TransitionParams move;
        move.time = SWEEP_MS;
        move.easing = engine::easing::inOutExpo;
        move.alpha = 0;
        if (isAlongX) {
            move.x = startX + distance;
        } else {
            move.y = startY + distance;
        }
        transitions_->to(hand_, std::move(move));
    };
    transitions_->to(hand_, std::move(fadeIn));
}

void GameTutorial::reset(engine::Group& /*sceneView*/, const engine::GroupPtr& /*tutorialGroup*/) {
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
    if (hand_) {
        hand_->alpha = 0;
        hand_->isVisible = false;
    }
    if (!label_ || !transitions_) {
        return;
    }
    engine::TransitionParams fade;
    fade.time = kResetFadeMs;
    fade.alpha = 0;
    engine::Text* label = label_.get();
    // The text is emptied after the fade so that it doesn't vanish abruptly. hideHand later finds
    // it empty and leaves the label transparent.
    fade.onComplete = [label] {
        label->setText("");
        label->anchorX = 0.5;
        label->anchorY = 0.5;
    };
    transitions_->to(label_, std::move(fade));
}

// Each part is tested because the destructor also comes here, possibly before init has run.
void GameTutorial::cancelAnimation() {
    if (timers_) {
        timers_->cancelAll();
    }
    if (transitions_) {
        transitions_->cancelAll();
    }
    if (hand_) {
        hand_->isVisible = false;
    }
    if (label_) {
        label_->alpha = 0;
    }
}

}  // namespace veltis::game
