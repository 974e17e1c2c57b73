/*
 * Encodes samples by writing them to a temporary WAV beside the output, running lame on it in a
 * child process and waiting for the exit status. The temporary file is removed before that status
 * is judged.
 */
#include "assetgen/Mp3.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltis::assetgen {

void encodeMp3(const Pcm& pcm, const std::string& outPath, int kbps) {
    namespace fs = std::filesystem;
    fs::path wav = fs::path(outPath).replace_extension(".encoding.wav");
    writeFile(wav.string(), encodeWav(pcm));

    std::string rate = std::to_string(kbps);
    std::vector<std::string> args = {"lame", "--quiet", "--noreplaygain", "-b", rate, "--cbr"};
    if (pcm.channels == 1) {
        args.push_back("-m");
        args.push_back("m");
    }
    args.push_back(wav.string());
    args.push_back(outPath);
    // argv points into the strings of args, so args must not change from here until execvp.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        fs::remove(wav);
        throw std::runtime_error("cannot start lame");
    }
    if (pid == 0) {
        execvp("lame", argv.data());
        // _exit leaves without running the parent's exit handlers or flushing its copied buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove(wav);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        throw std::runtime_error("lame not found: install the Debian package lame to encode " + outPath);
    if (WEXITSTATUS(status) != 0)
        throw std::runtime_error("lame failed to encode " + outPath);
}

}  // namespace veltis::assetgen
