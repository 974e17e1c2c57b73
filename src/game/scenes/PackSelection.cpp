#include "game/scenes/PackSelection.h"

#include "game/scenes/SceneBuilders.h"
#include "game/toolkit/FontUtils.h"
#include "game/toolkit/SoundDispatcher.h"

namespace veltis::game {

namespace {

constexpr double kSeparatorGrey = 0xE1 / 255.0;

}  // namespace

PackSelection::PackSelection(Game& game) : game_(game) {}

void PackSelection::create(const engine::SceneEvent&) {
    auto& engine = game_.engine;
    const double h = engine.contentHeight();
    const auto& packs = game_.navigator.getPackList();
    rows_.assign(packs.size(), {});
    // Last to first, so each row lies over the rows after it.
    for (std::size_t i = packs.size(); i-- > 0;) {
        PackRow row = buildRow(packs[i]);
        view().insert(row.group);
        row.group->x = 0;
        row.group->y = 0.05 * h + static_cast<double>(i) * row.group->contentHeight();
        rows_[i] = std::move(row);
    }
    footer_ = SelectionFooter::build(engine, listeners_, view(), [this] {
        game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_SETTING_BACK);
        game_.engine.scenes().gotoScene("GameHome");
    });
}

void PackSelection::show(engine::ScenePhase phase, const engine::SceneEvent&) {
    if (phase == engine::ScenePhase::Will) {
        // A row's guard stays closed after its tap; a screen shown again without being rebuilt
        // takes taps again.
        for (const auto& row : rows_) {
            listeners_.unlockManually(*row.background);
        }
        return;
    }
    auto& scenes = game_.engine.scenes();
    const std::string previous = scenes.previousSceneName();
    if (!previous.empty() && previous != NAME && scenes.scene(previous)) {
        scenes.removeScene(previous);
    }
    game_.engine.analytics().logEvent("Veltis pack selection");
    game_.backNavigation.ignoreBackPress(false);
}

PackSelection::PackRow PackSelection::buildRow(const std::shared_ptr<GamePack>& pack) {
    auto& engine = game_.engine;
    const double w = engine.contentWidth();
    const Rgb color = GameNavigator::getPackColor(*pack);
    const Rgb companion = GameNavigator::getPackColorGradient(*pack);
    const auto& texts = game_.texts;

    PackRow row;
    row.pack = pack;
    row.group = engine.newGroup();
    auto& group = *row.group;

    auto name = texts.newText(pack->packName, 0.05 * w, 0, FontUtils::gameFont, 23);
    name->anchorX = 0;
    name->fill = toColor(color);
    group.insert(name);
    const double n = name->height;

    const int rate = GameNavigator::getPackRateCompletion(*pack, game_.scoring);
    auto completion = engine.newText(
        &group,
        textOptions(std::to_string(rate) + "% " + texts.dictionary.getString("COMPLETED").value_or(""),
                    0.05 * w, 0.7 * n, FontUtils::gameFont, 15));
    completion->anchorX = 0;
    completion->fill = toColor(companion);

    auto count = engine.newText(
        &group, textOptions(std::to_string(pack->levels.size()), 0.84 * w, 0, FontUtils::gameFont, 35));
    count->anchorX = 1;
    count->y = -0.1 * count->height;
    count->fill = toColor(color);

    auto label = engine.newText(
        &group, textOptions(texts.dictionary.getString("LEVELS").value_or(""), count->x - count->width / 2,
                            completion->y, FontUtils::gameFont, 15));
    label->fill = toColor(companion);

    auto arrow = engine.newImage(&group, ARROW_FILE, 33, 33);
    arrow->anchorX = 1;
    arrow->x = 0.98 * w;
    arrow->y = 8.25;

    auto separator = engine.newRect(&group, 0, 1.4 * n, w, 1);
    separator->anchorX = 0;
    separator->anchorY = 0;
    separator->fill = {kSeparatorGrey, kSeparatorGrey, kSeparatorGrey};

    // Under everything, so the whole row, not only its texts, takes the tap.
    const auto content = group.localBounds();
    auto background = engine.newRect(nullptr, 0, 0.26 * n, content.width(), 0.98 * content.height());
    background->anchorX = 0;
    background->fill = {1, 1, 1};
    group.insert(0, background);
    row.background = background;

    // One tap per visit: the guard stays closed while the scene change runs.
    listeners_.applySecuredListener(background, "tap", false, [this, pack] { didSelectPack(pack); });
    engine.focus().add(background);
    return row;
}

void PackSelection::didSelectPack(const std::shared_ptr<GamePack>& pack) {
    auto& engine = game_.engine;
    const int indexColor = engine.random().range(4, 10);
    game_.navigator.currentPack = pack;
    game_.navigator.currentPackColor = indexColor;

    engine::SceneParams params;
    params.data = {{"packSelected", pack->packName}, {"indexColor", indexColor}, {"title", pack->packName}};
    engine.scenes().gotoScene("LevelSelection2", sceneOptions(engine::SceneEffect::Fade, 400, params));
    engine.analytics().logEvent(pack->packName);
    game_.sounds.dispatchSoundWithKey(SoundDispatcher::SOUND_HOME_SETTING);
    game_.backNavigation.ignoreBackPress(true);
}

}  // namespace veltis::game
