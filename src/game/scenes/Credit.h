#pragma once
// The credits under the studio heading, a page at a time in the player's language: each page
// fades in, stays, and fades out for the next; after the last one the pages start again from the
// first line for as long as the player stays. Titles stand out in colour with space around them.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/scenes/ShellScenes.h"
#include "game/toolkit/TransitionManager.h"

namespace veltis::game {

struct CreditLine {
    std::string text;
    bool isTitle = false;
    bool operator==(const CreditLine&) const = default;
};

// A credits file: a JSON array of strings (body lines) and {"title": text} objects (title lines).
// Anything else gives nothing and a message naming the file and the entry.
std::optional<std::vector<CreditLine>> parseCreditLines(const nlohmann::json& content,
                                                        const std::string& file, std::string& error);

class Credit : public engine::Scene {
  public:
    static constexpr const char* NAME = "Credit";
    static constexpr const char* HEADING = "KALTOR  STUDIO";
    static constexpr const char* BACK_FILE = shell::BACK_ICON;
    static constexpr const char* CREDITS_EN = "assets/data/credits_en.txt";
    static constexpr const char* CREDITS_FR = "assets/data/credits_fr.txt";
    static constexpr const char* TITLE_COLOR = "orangeLighter";
    static constexpr double FONT_SIZE = 20;
    static constexpr double HEADING_SIZE = 25;
    static constexpr int PAGE_SLOTS = 12;
    static constexpr double PAGE_MS = 5000;
    static constexpr double FADE_MS = 500;

    explicit Credit(Game& game);

    void create(const engine::SceneEvent& event) override;
    void show(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void hide(engine::ScenePhase phase, const engine::SceneEvent& event) override;
    void destroy() override;

    // How many lines the page starting at `start` (0-based) shows: twelve slots, a title takes two.
    static int pageLineCount(const std::vector<CreditLine>& lines, std::size_t start);

    // Starts a cycle at the first line.
    void menuGenerator();
    void stopPager();
    // The mouse wheel turns the pages (forward: the next page, or the first after the last),
    // each then staying its full time. Ignored while a page fades.
    void turnPage(bool isForward);

    const std::vector<CreditLine>& lines() const { return lines_; }
    // The page on screen (nothing between a page's fade-out and the next one).
    const engine::GroupPtr& page() const { return page_; }
    double lineHeight() const { return lineHeight_; }

  private:
    void loadLines();
    void showPage(std::size_t start);
    void beginPageChange();
    void didTapBack();
    void startPager();

    Game& game_;
    TransitionManager transitions_;
    std::vector<CreditLine> lines_;
    std::size_t nextLine_ = 0;
    engine::GroupPtr page_;
    engine::TimerHandle pager_;
    std::optional<engine::ListenerId> wheelListener_;
    // The first lines of this cycle's pages so far, the page on screen last.
    std::vector<std::size_t> pageStarts_;
    bool isFading_ = false;
    double lineHeight_ = 0;
    double cursor_ = 0;
    bool isLeaving_ = false;
};

}  // namespace veltis::game
