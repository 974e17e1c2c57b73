#pragma once
// Every text of a picture against what it is drawn on: what comes before the text, texts left
// out, is drawn by the window's painter, and the colour that most of the text's box shows there
// is its background. The text's colour is blended over it with the text's opacity. What is drawn
// later over the text (a cover of an overlay) dims both alike and is left out.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/ContentArea.h"
#include "engine/display/DrawList.h"

namespace veltis::engine::testing {

struct TextOnScreen {
    std::string text;
    Color fill;        // as the screen gave it
    double alpha = 1;  // with its groups' opacity
    Color shown;       // fill blended over the background
    Color background;
    double contrast = 1;
};

std::vector<TextOnScreen> textsOnScreen(const DrawList& picture, ContentSize content,
                                        const std::filesystem::path& resourceDir);

}  // namespace veltis::engine::testing
