// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/command_line.h"

#include <cstring>

namespace {

// Scans the arguments from left to right and answers the first option it knows, so "-v --help"
// prints only the version. The caller ends with the status returned, or starts the game when there
// is none.
constexpr const char* kUsage =
    "Usage: parquo [--help | --version]\n"
    "A sliding picture puzzle. Choose File > Shuffle to mix the board, then click a\n"
    "tile beside the gap, or press an arrow key, to slide it in.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Any other argument is ignored. See parquo(6).\n";

// Matches whole arguments only: "-hv" is neither option.
bool is(const char* argument, const char* shortForm, const char* longForm) {
    return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char* argv[], std::FILE* out) {
    // Starts at 1, since argv[0] is by convention the program's name.
    for (int i = 1; i < argc; ++i) {
        if (is(argv[i], "-h", "--help")) {
            std::fputs(kUsage, out);
            return 0;
        }
        if (is(argv[i], "-v", "--version")) {
            std::fprintf(out, "parquo %s\n", PARQUO_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
