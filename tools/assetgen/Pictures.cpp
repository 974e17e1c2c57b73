/*
 * Gathers the artwork, icons and board pictures into one list, filled in that call order.
 */
#include "assetgen/Pictures.h"

#include "assetgen/Artwork.h"
#include "assetgen/BoardPictures.h"
#include "assetgen/Icons.h"

namespace veltis::assetgen {

std::vector<Picture> allPictures() {
    std::vector<Picture> out;
    addArtwork(out);
    addIcons(out);
    addBoardPictures(out);
    return out;
}

}  // namespace veltis::assetgen
