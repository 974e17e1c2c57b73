/*
 * Draws the hub screen and routes its taps: to other scenes, to the game service's views or to the
 * music switch. The Will phase of show calls build, which makes every image anew and starts the
 * title fade; the end of that fade arms the play button. The next phase lets back presses through
 * again, counts the visit and either asks the reminder question or signs in silently. Controls
 * that change scene share isLeaving_, which build resets. The sign-in and reminder code is static
 * and holds only the Game, since its answers can arrive after the screen has gone.
 */
#include "game/scenes/GameHome.h"

#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr const char* ANALYTICS_HOME = "Veltis home";
constexpr const char* ANALYTICS_GAME_CENTER = "Quillet game center";
constexpr const char* REMINDER_TITLE = "Info";

}  // namespace

GameHome::GameHome(Game& game)
    : game_(game),
      timers_(TimerManager::create(game.engine.timers())),
      transitions_(game.engine.transitions()) {}

void GameHome::create(const engine::SceneEvent&) {
    game_.engine.setBackgroundColor(shell::WHITE);
}

// Built before the scene fades in, so the fade shows the screen and not an empty page.
void GameHome::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    // Will only builds. Everything below belongs to a finished entry, so a visit is logged and
    // counted once the screen is in place.
    if (phase == engine::ScenePhase::Will) {
        build();
        return;
    }
    game_.engine.analytics().logEvent(ANALYTICS_HOME);
    // The taps on play, settings, statistics and credits set this to true before they change
    // scene, so it has to be cleared here or the back key would stay ignored.
    game_.backNavigation.ignoreBackPress(false);
    shell::removePreviousScene(game_.engine.scenes(), NAME);
    game_.rating.visitCounter();
    // An unset flag counts as false and goes straight to the silent sign-in. When the question is
    // shown, signing in waits for its answer instead.
    if (game_.config.gameConfig.isNotifFirstTime.value_or(false)) {
        showNotificationAlert(game_);
    } else {
        silentSignIn(game_);
    }
}

void GameHome::hide(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        // Stops the running title fade and the music rearm timer as soon as the screen starts to
        // leave, because both call back into this object.
        timers_.cancelAll();
        transitions_.cancelAll();
    }
}

void GameHome::destroy() {
    timers_.cancelAll();
    transitions_.cancelAll();
}

void GameHome::clearView() {
    // Takes the last child each time and reads the count again, so no index shifts under the loop.
    // An empty view skips it.
    while (view().numChildren() > 0) {
        view().child(view().numChildren() - 1)->removeSelf();
    }
}

engine::ImagePtr GameHome::addIcon(const char* file, double width, double height, double x, double y) {
    auto image = game_.engine.newImage(&view(), file, width, height);
    image->x = x;
    image->y = y;
    return image;
}

engine::RectPtr GameHome::addTapArea(double width, double height, double x, double y) {
    auto area = game_.engine.newRect(&view(), x, y, width, height);
    // White on the white background set in create, so the area can't be seen although it takes
    // taps.
    area->fill = shell::WHITE;
    return area;
}

void GameHome::build() {
    // The old images go first, then the timers and fades that worked on them, then the flags.
    // Without the reset of isLeaving_, a screen shown a second time would refuse every control
    // that changes scene.
    clearView();
    timers_.cancelAll();
    transitions_.cancelAll();
    isPlayArmed_ = false;
    isLeaving_ = false;

    const double w = game_.engine.contentWidth();
    const double h = game_.engine.contentHeight();
    const double bottom = h - shell::BOTTOM_MARGIN;

    playButton_ = addIcon(PLAY_FILE, 62, 70, 0.5 * w, 0.5 * h);
    // Stays at zero until armPlayButton fades it in, and has no tap listener before then.
    playButton_->alpha = 0;
    title_ = addIcon(TITLE_FILE, 174, 62, 0.5 * w, 0.23 * h);
    title_->alpha = 0;

    // The white areas lie under the small icons and widen what a finger can hit.
    auto& focus = game_.engine.focus();
    // The area is added before its icon so that the icon is drawn on top. On a width of 320 it
    // spans 245.6 to 317.6, and the 24 wide icon inside it spans 282.4 to 306.4.
    auto settingsArea = addTapArea(72, 48, 0.88 * w, 0.06 * h);
    settingsArea->addTapListener([this](const engine::TapEvent&) {
        didTapSettings();
        return true;
    });
    // Focus sits on the small icon but the tap goes to the wider area, which is the object that
    // holds the listener.
    focus.add(addIcon(SETTINGS_FILE, 24, 24, 0.92 * w, 0.06 * h),
              engine::FocusOptions::tapping(settingsArea));

    // The two 49 wide icons stand 29.4 either side of the middle, which leaves 58.8 - 49 = 9.8
    // between them.
    auto leaderboard = addIcon(LEADERBOARD_FILE, 49, 49, 0.5 * w - 29.4, bottom - 58.8);
    leaderboard->addTapListener([this](const engine::TapEvent&) {
        didTapGameService(GameServiceView::Leaderboards);
        return true;
    });
    focus.add(leaderboard);
    auto achievements = addIcon(ACHIEVEMENT_FILE, 49, 49, 0.5 * w + 29.4, bottom - 58.8);
    achievements->addTapListener([this](const engine::TapEvent&) {
        didTapGameService(GameServiceView::Achievements);
        return true;
    });
    focus.add(achievements);

    // The bottom row puts its icons 48 apart: statistics at -96 from the middle, music at -48,
    // credits at 0 and more games at +48. A new icon needs a free place and a tap area that
    // doesn't cover its neighbours.
    const double rowY = bottom - 7.2;
    auto creditsArea = addTapArea(48, 36, 0.5 * w, rowY);
    creditsArea->addTapListener([this](const engine::TapEvent&) {
        didTapCredits();
        return true;
    });
    focus.add(addIcon(CREDITS_FILE, 24, 24, 0.5 * w, rowY), engine::FocusOptions::tapping(creditsArea));
    // Centred 24 to the right of its icon, so it reaches from +36 to +108. The icon starts at that
    // left edge, and the credits area ends at +24, so the two don't overlap.
    auto moreArea = addTapArea(72, 36, 0.5 * w + 72, rowY);
    moreArea->addTapListener([this](const engine::TapEvent&) {
        didTapMoreGames();
        return true;
    });
    focus.add(addIcon(MOREGAMES_FILE, 24, 24, 0.5 * w + 48, rowY), engine::FocusOptions::tapping(moreArea));

    auto statisticsArea = addTapArea(48, 36, 0.5 * w - 96, rowY);
    statisticsArea->addTapListener([this](const engine::TapEvent&) {
        didTapStatistics();
        return true;
    });
    focus.add(addIcon(STATISTICS_FILE, 24, 24, 0.5 * w - 96, rowY),
              engine::FocusOptions::tapping(statisticsArea));

    // Both icons share one spot and just one is visible. Assigning a fresh MusicIcon also sets
    // isAvailable back to true, which matters when the rearm timer of the last visit was cancelled
    // before it fired.
    musicOn_ = MusicIcon{addIcon(MUSIC_ON_FILE, 24, 24, 0.5 * w - 48, rowY)};
    musicOff_ = MusicIcon{addIcon(MUSIC_OFF_FILE, 24, 24, 0.5 * w - 48, rowY)};
    musicOn_.image->addTapListener([this](const engine::TapEvent&) {
        didTapMusic(musicOn_, musicOff_, true);
        return true;
    });
    musicOff_.image->addTapListener([this](const engine::TapEvent&) {
        didTapMusic(musicOff_, musicOn_, false);
        return true;
    });
    focus.add(musicOn_.image);
    focus.add(musicOff_.image);
    // Read from the player on each build, so the icon is right even if the music was switched
    // elsewhere.
    const bool isMusicOn = game_.music.isBgSoundPlaying();
    musicOn_.image->isVisible = isMusicOn;
    musicOff_.image->isVisible = !isMusicOn;

    engine::TransitionParams titleIn;
    titleIn.time = TITLE_FADE_MS;
    titleIn.alpha = 1;
    // Play can't be tapped before the title has finished its 1200 ms fade.
    titleIn.onComplete = [this] { armPlayButton(); };
    transitions_.to(title_, titleIn);
}

void GameHome::armPlayButton() {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_WIN);
    engine::TransitionParams playIn;
    playIn.time = 100;
    playIn.alpha = 1;
    transitions_.to(playButton_, playIn);
    isPlayArmed_ = true;
    // Added here and not in build, so the listener and the focus entry come with the arming. Each
    // build makes a new button, so listeners don't pile up.
    playButton_->addTapListener([this](const engine::TapEvent&) {
        didTapPlay();
        return true;
    });
    game_.engine.focus().add(playButton_);
}

bool GameHome::beginLeaving() {
    // The first caller gets true and later ones false until the next build. A tap on credits
    // during the 400 ms fade to the settings is therefore dropped.
    if (isLeaving_) {
        return false;
    }
    isLeaving_ = true;
    return true;
}

void GameHome::didTapPlay() {
    const auto& packs = game_.navigator.getPackList();
    // The empty list is tested first: were beginLeaving called before it, a tap without packs
    // would lock the other controls while the player stays here.
    if (packs.empty() || !beginLeaving()) {
        return;
    }
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_PLAY);
    game_.backNavigation.ignoreBackPress(true);
    const auto pack = packs.front();
    const int indexColor = game_.engine.random().range(4, 10);
    // The navigator gets the same pack and colour as the scene's params, so both must be set from
    // these two values.
    game_.navigator.currentPack = pack;
    game_.navigator.currentPackColor = indexColor;
    engine::SceneParams params;
    // The pack's name travels twice, as the selection and as the title to show.
    params.data = {{"packSelected", pack->packName}, {"indexColor", indexColor}, {"title", pack->packName}};
    game_.engine.scenes().gotoScene("PackSelection", shell::fadeOf(400, params));
}

void GameHome::didTapSettings() {
    if (!beginLeaving()) {
        return;
    }
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_SETTING);
    game_.backNavigation.ignoreBackPress(true);
    game_.engine.scenes().gotoScene("GameSetting", shell::fadeOf(400));
}

void GameHome::didTapStatistics() {
    if (!beginLeaving()) {
        return;
    }
    game_.backNavigation.ignoreBackPress(true);
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_CREDITS);
    game_.engine.scenes().gotoScene("PlayerStatistics", shell::fadeOf(500));
}

void GameHome::didTapCredits() {
    if (!beginLeaving()) {
        return;
    }
    game_.backNavigation.ignoreBackPress(true);
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_CREDITS);
    game_.engine.scenes().gotoScene("Credit", shell::fadeOf(500));
}

void GameHome::didTapMoreGames() {
    auto& scenes = game_.engine.scenes();
    // A build without the more-games screen keeps the player here rather than stopping.
    if (!scenes.isRegistered("MoreGameScene") || !beginLeaving()) {
        return;
    }
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_MOREGAME);
    scenes.gotoScene("MoreGameScene", shell::fadeOf(500));
}

void GameHome::didTapGameService(GameServiceView view) {
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_GAMECENTER);
    // Only the leaderboards log an event. Neither view calls beginLeaving, because no scene change
    // takes place here.
    if (view == GameServiceView::Leaderboards) {
        game_.engine.analytics().logEvent(ANALYTICS_GAME_CENTER);
    }
    auto& service = game_.engine.gameService();
    // Holds the view by value and the service by reference to the engine's own object, not to a
    // local, so a copy can still run in the login answer after this function has returned.
    auto showView = [&service, view] {
        if (view == GameServiceView::Leaderboards) {
            service.showLeaderboards(engine::LeaderboardScope::Week);
        } else {
            service.showAchievements();
        }
    };
    if (game_.gameCenter.isLogged) {
        showView();
        return;
    }
    // The answer may come after the screen is gone: it touches only process-wide modules.
    Game& game = game_;
    service.login(true, [&game, showView](bool isError) {
        if (isError) {
            game.errors.showErrorAlert(ErrorManager::ERROR_GAME_SERVICE_NOT_RESPONSE);
            game.gameCenter.isLogged = false;
            return;
        }
        game.gameCenter.isLogged = true;
        showView();
        // Loaded only when no achievements are there yet, so a later login doesn't fetch them
        // again.
        if (!game.achievements.getAllAchievements()) {
            game.achievements.loadAllAchievements();
            game.achievements.loadAllCompletedAchievements();
        }
    });
}

void GameHome::didTapMusic(MusicIcon& icon, MusicIcon& partner, bool isOnIcon) {
    // A tap within MUSIC_REARM_MS of the last one on the same icon is dropped, before the sound
    // and before any change.
    if (!icon.isAvailable) {
        return;
    }
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_MUSIC);
    icon.isAvailable = false;
    const bool isPlaying = game_.music.isBgSoundPlaying();
    // Acts only when the icon agrees with the player: the on icon pauses playing music, the off
    // icon resumes paused music. If they disagree, nothing is switched and the icon just waits out
    // its delay.
    if (isOnIcon && isPlaying) {
        game_.music.pauseBgSound();
        icon.image->isVisible = false;
        partner.image->isVisible = true;
    } else if (!isOnIcon && !isPlaying) {
        game_.music.resumeBgSound();
        icon.image->isVisible = false;
        partner.image->isVisible = true;
    }
    // The reference points at a member of this scene, so the timer must not outlive it; hide,
    // destroy and build cancel it.
    timers_.performWithDelay(MUSIC_REARM_MS, [&icon] { icon.isAvailable = true; });
}

void GameHome::silentSignIn(Game& game) {
    if (game.gameCenter.isLogged) {
        return;
    }
    game.gameCenter.isLogged = false;
    auto& service = game.engine.gameService();
    service.init({});
    service.login(false, [&game](bool isError) { initCallback(game, isError); });
}

void GameHome::initCallback(Game& game, bool isError) {
    // A failed silent sign-in shows no alert, unlike one the player asked for by tapping a game
    // service icon.
    if (isError) {
        return;
    }
    game.gameCenter.isLogged = true;
    game.achievements.loadAllAchievements();
    game.achievements.loadAllCompletedAchievements();
}

void GameHome::showNotificationAlert(Game& game) {
    const auto& texts = game.texts;
    game.engine.alerts().show(REMINDER_TITLE, texts.getText("language.notif.message"),
                              {texts.getText("language.notif.yes"), texts.getText("language.notif.no")},
                              [&game](const engine::AlertAnswer& answer) {
                                  // Answers count from 1 in the order of the labels, so 1 is yes
                                  // and 2 is no. A cancelled alert leaves the setting as it was
                                  // and doesn't sign in.
                                  if (answer.isCancelled || (answer.index != 1 && answer.index != 2)) {
                                      return;
                                  }
                                  game.config.gameConfig.inNotifOn = answer.index == 1;
                                  game.config.saveConfig();
                                  silentSignIn(game);
                              });
    // Cleared and saved as soon as the question is put, not in the answer, so a player who cancels
    // it or quits isn't asked again.
    game.config.gameConfig.isNotifFirstTime = false;
    game.config.saveConfig();
}

}  // namespace veltis::game
