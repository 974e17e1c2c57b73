#pragma once
// A picture file shown at a given size, tinted by its fill colour (white: untouched).
// file is the name the screen asked for; path is the file actually drawn, which may be
// its "@2x" or "@4x" variant (see ContentArea).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/io/Directories.h"

namespace veltis::engine {

class Image : public DisplayObject {
  public:
    Image(std::string file, BaseDir baseDir, std::filesystem::path path, double width, double height);

    const std::string& file() const { return file_; }
    BaseDir baseDir() const { return baseDir_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::string file_;
    BaseDir baseDir_;
    std::filesystem::path path_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace veltis::engine
