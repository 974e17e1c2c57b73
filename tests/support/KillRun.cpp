/*
 * Forks a child whose standard output goes into a pipe, optionally waits for its ready line,
 * sleeps, kills it and reaps it, then drains the pipe and splits the text into lines.
 */
#include "KillRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace veltis::testing {

std::vector<std::string> runAndKill(const std::string& program, const std::vector<std::string>& args,
                                    int delayMs, bool afterReady) {
    // out[0] is the read end, kept by the parent; out[1] is the write end, which becomes the
    // child's standard output.
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its own write end, or the draining loop below would never see end of
    // file and would block.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // The search covers all text so far, so a marker split over two reads is still found. End of
    // file, as when execv fails, ends the wait.
    while (afterReady && text.find("ready\n") == std::string::npos) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMs * 1000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Everything printed before the kill is still in the pipe.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A last line cut off by the kill is returned too, without its newline.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace veltis::testing
