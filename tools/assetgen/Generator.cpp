/*
 * Walks the lists of pictures and sounds and turns each entry into files below the assets folder,
 * making directories as needed. Pictures are rendered once per scale in kScales; sounds are
 * synthesised and then encoded by extension, with .mp3 going to encodeMp3 and anything else
 * written as WAV. Both writers stop at the first exception, leaving earlier files on disk.
 */
#include "assetgen/Generator.h"

#include <stdexcept>

#include "assetgen/Mp3.h"
#include "assetgen/Pictures.h"
#include "assetgen/Sounds.h"

namespace veltis::assetgen {

namespace fs = std::filesystem;

namespace {
constexpr int kMp3Kbps = 96;

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a name shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::vector<std::string> writePictures(const fs::path& assets) {
    std::vector<std::string> written;
    for (const Picture& p : allPictures()) {
        for (int scale : kScales) {
            std::string rel = variantPath(p.path, scale);
            fs::path file = assets / rel;
            fs::create_directories(file.parent_path());
            Surface s = render(p, scale);
            if (cairo_surface_write_to_png(s.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error("cannot write " + file.string());
            written.push_back(rel);
        }
    }
    return written;
}

std::vector<std::string> writeSounds(const fs::path& assets) {
    std::vector<std::string> written;
    for (const Sound& s : allSounds()) {
        fs::path file = assets / s.path;
        fs::create_directories(file.parent_path());
        Pcm pcm = s.make();
        if (endsWith(s.path, ".mp3"))
            encodeMp3(pcm, file.string(), kMp3Kbps);
        else
            writeFile(file.string(), encodeWav(pcm));
        written.push_back(s.path);
    }
    return written;
}

}  // namespace veltis::assetgen
