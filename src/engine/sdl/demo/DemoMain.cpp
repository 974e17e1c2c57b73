// veltis_demo: a 6 × 6 board of coloured tiles with gems. Swipe a tile (drag with the mouse)
// to rotate its row or column by one step; each move plays a sound. Escape asks before
// leaving. Takes the desktop switches of SdlCommandLine.h (--screenshot FILE.png ...).

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/headless/HeadlessAnalytics.h"
#include "engine/headless/HeadlessGameService.h"
#include "engine/headless/HeadlessHttp.h"
#include "engine/headless/HeadlessNotifications.h"
#include "engine/sdl/SdlRunner.h"

using namespace veltis::engine;

namespace {

// Cells per side, used for both rows and columns; the modulo in onTouch() and the bounds test
// there rely on the board being square.
constexpr int kSize = 6;
constexpr double kCell = 44;

const Color kColours[] = {{0.91, 0.30, 0.24}, {0.20, 0.60, 0.86}, {0.18, 0.80, 0.44},
                          {0.95, 0.77, 0.06}, {0.61, 0.35, 0.71}, {0.90, 0.49, 0.13}};

// Builds the board in create() and turns swipes into moves in onTouch(). tiles_ is the logical
// board: tiles_[r][c] is the group now standing in that cell, and every move updates it together
// with the animation, so the next swipe finds the right tiles.
class DemoScene : public Scene {
  public:
    explicit DemoScene(Engine& e) : e_(e) {}

    void create(const SceneEvent&) override {
        e_.setBackgroundColor({0.10, 0.13, 0.19});
        const double w = e_.contentWidth(), h = e_.contentHeight();
        auto title = e_.newText(&view(), {.text = "Veltis",
                                          .x = w / 2,
                                          .y = 40,
                                          .font = "HelveticaNeue-Bold",
                                          .fontSize = 30,
                                          .wrapWidth = 0,
                                          .align = TextAlign::Center});
        title->fill = {1, 1, 1};
        auto hint = e_.newText(&view(), {.text = "Swipe a tile to turn its row or column",
                                         .x = w / 2,
                                         .y = 74,
                                         .font = "HelveticaNeue-Light",
                                         .fontSize = 13,
                                         .wrapWidth = 0,
                                         .align = TextAlign::Center});
        hint->fill = {0.8, 0.85, 0.9};
        moves_ = e_.newText(&view(), {.text = "Moves: 0",
                                      .x = w / 2,
                                      .y = h - 50,
                                      .font = "HelveticaNeue-Light",
                                      .fontSize = 16,
                                      .wrapWidth = 0,
                                      .align = TextAlign::Center});
        moves_->fill = {1, 1, 1};

        // Centre of the top left tile in content coordinates. With a content width of 320 the
        // board is 264 wide, so originX_ is 28 + 22 = 50. Only onTouch() needs it, to turn a touch
        // into a cell; the tiles themselves are placed relative to the board.
        originX_ = (w - kSize * kCell) / 2 + kCell / 2;
        originY_ = (h - kSize * kCell) / 2 + kCell / 2;
        auto frame = e_.newRect(&view(), w / 2, h / 2, kSize * kCell + 8, kSize * kCell + 8);
        frame->fill = {0.16, 0.2, 0.28};
        frame->stroke = {0.5, 0.55, 0.65};
        frame->strokeWidth = 1.5;
        board_ = e_.newScrollView(&view(), w / 2, h / 2, kSize * kCell, kSize * kCell);
        board_->isLocked = true;
        board_->scrollHeight = kSize * kCell;
        tiles_.assign(kSize, std::vector<GroupPtr>(kSize));
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                // The square and the gem are children of one group at its centre, so a move only
                // has to animate the group.
                auto tile = e_.newGroup(board_.get());
                tile->x = c * kCell + kCell / 2;
                tile->y = r * kCell + kCell / 2;
                auto square = e_.newRect(tile.get(), 0, 0, kCell - 4, kCell - 4);
                // The modulo keeps the index within the six colours. Row 1, column 2 gives 2 + 6 +
                // 2 = 10, and 10 % 6 picks index 4.
                square->fill = kColours[(r * 2 + c * 3 + r * c) % 6];
                auto gem = e_.newImage(tile.get(), "assets/demo/gem.png", 20, 20);
                gem->fill = {1, 1, 1};
                gem->alpha = 0.85;
                tiles_[r][c] = tile;
            }
        }
        // A short flourish at start: the spinner turns twice and settles.
        auto spinner = e_.newRect(&view(), w / 2, h - 90, 18, 18);
        spinner->fill = {0.95, 0.77, 0.06};
        spinner->stroke = {1, 1, 1};
        spinner->strokeWidth = 1;
        TransitionParams spin;
        spin.time = 2500;
        // Two full turns and an eighth: 2 * 360 + 45, so the square comes to rest on its corner.
        spin.rotation = 765;
        spin.easing = easing::outBack;
        e_.to(spinner, spin);

        tap_ = e_.audio().loadSound("assets/demo/tap.wav");
        // Both listeners capture this, so destroy() has to remove them by the ids kept here.
        touchId_ = e_.input().addTouchListener([this](const TouchEvent& t) { onTouch(t); });
        keyId_ = e_.input().addKeyListener([this](const KeyEvent& k) {
            // Only the press of "back" is taken; its release and other keys are reported as not
            // handled.
            if (k.keyName != "back" || k.phase != KeyPhase::Down) {
                return false;
            }
            e_.alerts().show("Leave the demo?", "The board is not kept.", {"Leave", "Stay"},
                             [this](const AlertAnswer& a) {
                                 // Buttons count from 1, so 1 is "Leave". A cancelled alert
                                 // carries index 0 and keeps the demo running, just as "Stay"
                                 // does.
                                 if (a.index == 1) {
                                     e_.requestExit(0);
                                 }
                             });
            return true;
        });
    }

    void destroy() override {
        e_.input().removeTouchListener(touchId_);
        e_.input().removeKeyListener(keyId_);
    }

  private:
    // Acts once, when the finger lifts: the start of the touch chooses the tile, the longer axis
    // chooses row or column, and the sign along that axis chooses the direction.
    void onTouch(const TouchEvent& t) {
        // A swipe that ends while tiles are still sliding is dropped, not queued.
        if (t.phase != TouchPhase::Ended || isMoving_) {
            return;
        }
        const double dx = t.x - t.xStart, dy = t.y - t.yStart;
        if (std::max(std::abs(dx), std::abs(dy)) < 5) {
            return;
        }
        // floor() matters left of and above the board, where a bare cast would round towards zero.
        // With originX_ 50, a start at x = 10 gives -18 / 44 = -0.41: floor makes it -1, which is
        // rejected below, while the cast alone would make it column 0.
        const int col = static_cast<int>(std::floor((t.xStart - originX_ + kCell / 2) / kCell));
        const int row = static_cast<int>(std::floor((t.yStart - originY_ + kCell / 2) / kCell));
        if (row < 0 || row >= kSize || col < 0 || col >= kSize) {
            return;
        }
        // An exact diagonal counts as horizontal. A swipe of dx = 30, dy = -12 turns the row by
        // +1.
        const bool isHorizontal = std::abs(dx) >= std::abs(dy);
        const int step = (isHorizontal ? dx : dy) > 0 ? 1 : -1;
        // The line is copied first because the loop below overwrites the same cells of tiles_.
        std::vector<GroupPtr> line(kSize);
        for (int i = 0; i < kSize; ++i) {
            line[i] = isHorizontal ? tiles_[row][i] : tiles_[i][col];
        }
        std::vector<GroupPtr> turned(kSize);
        for (int i = 0; i < kSize; ++i) {
            // Adding kSize keeps the index from going negative, since % keeps the sign in C++. For
            // step -1, the tile at 0 goes to (0 - 1 + 6) % 6 = 5.
            turned[(i + step + kSize) % kSize] = line[i];
        }
        for (int i = 0; i < kSize; ++i) {
            (isHorizontal ? tiles_[row][i] : tiles_[i][col]) = turned[i];
            const GroupPtr& tile = turned[i];
            const double target = i * kCell + kCell / 2;
            // The wrapping tile is first put one cell outside the board, so it slides one cell
            // like the others instead of crossing the whole line. For step 1 it starts at 22 - 44
            // = -22 and ends at 22.
            const bool wraps = (step > 0 && i == 0) || (step < 0 && i == kSize - 1);
            if (wraps) {
                // The front tile leaves the board and comes back in at the rear.
                (isHorizontal ? tile->x : tile->y) = target - step * kCell;
            }
            TransitionParams p;
            p.time = 150;
            p.easing = easing::outQuad;
            (isHorizontal ? p.x : p.y) = target;
            // All six transitions take the same time, so the end of one is enough to accept swipes
            // again.
            if (i == 0) {
                p.onComplete = [this] { isMoving_ = false; };
            }
            e_.to(tile, p);
        }
        isMoving_ = true;
        ++moveCount_;
        moves_->setText("Moves: " + std::to_string(moveCount_));
        // Channel 0 means all channels here, so the level applies whichever free channel play()
        // picks.
        e_.audio().setVolume(0.5, 0);
        e_.audio().play(tap_);
    }

    Engine& e_;
    ScrollViewPtr board_;
    TextPtr moves_;
    std::vector<std::vector<GroupPtr>> tiles_;
    double originX_ = 0, originY_ = 0;
    SoundHandle tap_;
    ListenerId touchId_{}, keyId_{};
    bool isMoving_ = false;
    int moveCount_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The demo's own pictures and sound, unless told otherwise.
    setenv("VELTIS_RESOURCE_DIR", VELTIS_DEMO_RESOURCES, 0);
    sdl::RunSetup run;
    run.title = "Veltis demo";
    run.services = [](const Directories&) {
        sdl::ServiceSet s;
        s.http = std::make_unique<HeadlessHttp>();
        s.notifications = std::make_unique<HeadlessNotifications>();
        s.analytics = std::make_unique<HeadlessAnalytics>();
        s.gameService = std::make_unique<HeadlessGameService>();
        return s;
    };
    run.setup = [](Engine& e, sdl::SdlBackend&) {
        // The scene must be registered under its name before gotoScene() asks for it.
        e.scenes().registerScene("demo", [&e] { return std::make_shared<DemoScene>(e); });
        e.scenes().gotoScene("demo");
    };
    return sdl::runWithSdl(argc, argv, run);
}
