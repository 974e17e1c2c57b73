#pragma once
// One run of a helper program that saves, stopped by SIGKILL at a random moment: what kill tests
// of saved progress share.

#include <string>
#include <vector>

namespace veltis::testing {

// Runs `program` with `args`, its standard output on a pipe, and kills it `delayMs` after its
// start, or after it printed "ready" when `afterReady`; gives every line it printed before it died.
std::vector<std::string> runAndKill(const std::string& program, const std::vector<std::string>& args,
                                    int delayMs, bool afterReady);

}  // namespace veltis::testing
