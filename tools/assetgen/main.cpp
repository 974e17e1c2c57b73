// assetgen: draws every picture and synthesises every sound of the game into an assets folder.
//
//   assetgen [--pictures] [--sounds] [--sheet FILE] ASSETS_DIR
//   assetgen --banners DIR
//
// With neither --pictures nor --sounds it writes both. --sheet also writes the contact sheet.
// --banners writes the back-end seed's banner pictures instead (server/seed/pictures).

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "assetgen/ContactSheet.h"
#include "assetgen/Generator.h"
#include "assetgen/Pictures.h"
#include "assetgen/ServerBanners.h"

int main(int argc, char** argv) {
    using namespace veltis::assetgen;
    bool pictures = false, sounds = false;
    std::string sheet, assets;
    if (argc == 3 && std::strcmp(argv[1], "--banners") == 0) {
        try {
            std::printf("assetgen: wrote %zu banners into %s\n", writeServerBanners(argv[2]).size(), argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0) {
            pictures = true;
        } else if (std::strcmp(argv[i], "--sounds") == 0) {
            sounds = true;
        } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (argv[i][0] != '-' && assets.empty()) {
            assets = argv[i];
        } else {
            assets.clear();
            break;
        }
    }
    if (assets.empty()) {
        std::fprintf(stderr, "usage: %s [--pictures] [--sounds] [--sheet FILE] ASSETS_DIR | --banners DIR\n",
                     argv[0]);
        return 2;
    }
    if (!pictures && !sounds)
        pictures = sounds = true;
    try {
        size_t count = 0;
        if (pictures)
            count += writePictures(assets).size();
        if (sounds)
            count += writeSounds(assets).size();
        if (!sheet.empty())
            writeContactSheet(allPictures(), sheet);
        std::printf("assetgen: wrote %zu files into %s\n", count, assets.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
