#pragma once
// The frame every illustrated tutorial page shares: the title at once, the picture and texts
// fading in, touches heard after a short guard, an automatic advance after 40 s, and the hand
// over to the next page or to the guided level. Each page only draws its picture and names its
// successor.

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/toolkit/TimerManager.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

class TutorialPage : public engine::Scene {
  public:
    static constexpr double TOUCH_GUARD_MS = 400;
    static constexpr double FADE_MS = 400;
    static constexpr double AUTO_ADVANCE_MS = 40000;
    static constexpr double PLAY_FADE_MS = 400;
    static constexpr double TITLE_SIZE = 20;
    // The name of the group holding everything but the title.
    static constexpr const char* CONTENT_NAME = "tutorialContent";
    static constexpr const char* PICTURE_FOLDER = "assets/tutorial/";
    // Drawn sizes of the picture elements.
    static constexpr double TILE_WIDTH = 54;
    static constexpr double TILE_HEIGHT = 50;
    static constexpr double PIN_SIZE = 16;
    // No text comes closer than this to the screen's sides.
    static constexpr double SIDE_MARGIN = 4;
    // The palette entries the pictures' green and red stand for.
    static constexpr int kGreenIndex = 7;
    static constexpr int kRedIndex = 13;

    ~TutorialPage() override;

    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // Plays the navigator's current level as a guided tutorial level.
    static void startTutorialLevel(Game& game);

    bool shouldGotoSetting() const { return shouldGotoSetting_; }
    const engine::GroupPtr& content() const { return content_; }

  protected:
    struct Frame {
        // The next page; empty when the page leads to the guided level.
        std::string successor;
        double fadeInDelayMs = 0;
    };

    TutorialPage(Game& game, Frame frame);

    // Draws the picture and the texts into content(), once per entry.
    virtual void drawPicture() = 0;

    engine::ImagePtr addImage(const std::string& file, double width, double height, double x, double y);
    engine::ImagePtr addTinted(const std::string& file, double width, double height, double x, double y,
                               engine::Color tint);
    // A text of the language file in the tutorial font, centred on (x, y) unless anchorX says otherwise.
    engine::TextPtr addText(const std::string& key, double size, engine::Color color, double x, double y,
                            double anchorX = 0.5);
    void keepOnScreen(engine::Text& text) const;
    // The colour index a board picture of the pages shows (a tile "square-..." or a pin "pin-..."),
    // by the colour its name gives or, for the white ones, by its tint; none for other pictures.
    std::optional<int> boardColorOf(const std::string& file, std::optional<engine::Color> tint) const;
    engine::Color named(const char* colorName) const;
    static engine::Color literal(const char* hex);

    double width() const { return engine_.contentWidth(); }
    double height() const { return engine_.contentHeight(); }

    Game& game_;

  private:
    bool leadsToPlay() const { return frame_.successor.empty(); }
    void build();
    void enter(const engine::SceneEvent& event);
    void onTouch();
    void autoAdvance();
    void goToSuccessor();
    void stopEverything();
    void stopListening();
    // With the "Symbols" setting on, the colour's symbol over a board picture just added.
    void markWithSymbol(const std::string& file, const engine::Image& image,
                        std::optional<engine::Color> tint);

    engine::Engine& engine_;
    Frame frame_;
    bool shouldGotoSetting_ = false;
    engine::GroupPtr content_;
    engine::TextPtr title_;
    std::optional<TimerManager> timers_;
    std::optional<TransitionManager> transitions_;
    std::optional<engine::ListenerId> touchListener_;
};

}  // namespace veltis::game
