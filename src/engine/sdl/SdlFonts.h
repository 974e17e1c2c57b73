#pragma once
// The game's font names mapped to font files, the opened fonts per pixel size, text layout
// (line breaking) and the real text metrics the display tree measures with.
//
// The table is "assets/fonts/fonts.json" among the resources:
//   {"fonts": {"Eraser": {"file": "/usr/share/fonts/.../CabinSketch-Regular.ttf"}, ...},
//    "fallback": {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}}
// An entry may also be a plain string holding the file. Relative files are read from the
// resource folder. A name that is missing, or whose file cannot be opened, is drawn in the
// fallback (DejaVu Sans when the table names none), logged once per name.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/display/FontMetrics.h"
#include "engine/sdl/SdlLog.h"

typedef struct _TTF_Font TTF_Font;

namespace veltis::engine::sdl {

inline constexpr const char* kFontTableFile = "assets/fonts/fonts.json";
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextLayout {
    std::vector<std::string> lines;
    int width = 0, height = 0;  // pixels
    int lineSkip = 0;
};

class Fonts : public FontMetrics {
  public:
    // resourceDir holds "assets"; the table is read from it when present.
    Fonts(std::filesystem::path resourceDir, LogSink log = logToStderr);
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The file a font name is drawn with.
    std::filesystem::path fileFor(const std::string& name) const;
    // An open font at a pixel size (at least 1), or null when not even the fallback opens.
    TTF_Font* font(const std::string& name, int pixelSize) const;
    // Lines broken on '\n' and, when wrapWidthPx > 0, between words to fit.
    TextLayout layout(TTF_Font* font, const std::string& text, int wrapWidthPx) const;

    // Content units; measured at twice the size for whole-pixel rounding that suits the window.
    TextSize measure(const std::string& font, double fontSize, const std::string& text,
                     double wrapWidth) const override;

  private:
    void logOnce(const std::string& key, const std::string& line) const;

    std::filesystem::path resourceDir_;
    LogSink log_;
    std::map<std::string, std::filesystem::path> table_;
    std::filesystem::path fallback_;
    mutable std::map<std::pair<std::filesystem::path, int>, TTF_Font*> open_;
    mutable std::set<std::string> logged_;
    bool isReady_ = false;
    bool hasTable_ = false;
};

}  // namespace veltis::engine::sdl
