/*
 * Stores an image's requested name, folder and drawn path, and takes its size as given.
 */
#include "engine/display/Image.h"

namespace veltis::engine {

Image::Image(std::string file, BaseDir baseDir, std::filesystem::path path, double w, double h)
    : DisplayObject(ObjectKind::Image), file_(std::move(file)), baseDir_(baseDir), path_(std::move(path)) {
    width = w;
    height = h;
}

}  // namespace veltis::engine
