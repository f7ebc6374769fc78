// SPDX-License-Identifier: GPL-2.0-or-later
// The program's two options, answered on the terminal before any window or
// display is needed; any other argument is ignored.
#pragma once

#include <cstdio>
#include <optional>

// For --help or --version (or -h, -v): prints the usage or the version to `out`
// and returns the exit status 0. Otherwise nothing: the game starts.
std::optional<int> answerCommandLine(int argc, char* argv[], std::FILE* out);
