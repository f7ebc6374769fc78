// SPDX-License-Identifier: GPL-2.0-or-later
// Times a program from its start until its window is on screen, painted, and
// reads its resident memory 1.5 s later. Prints "<milliseconds> <VmRSS kB>".
//
//   parquo-bench-startup-probe <window title> plain|picture <program> [arguments...]
//
// "On screen" is seen from outside, as a user sees it: a mapped window with that
// title whose pixels are nearly all painted (not the black of the empty screen);
// with "picture", strong colours must show too: the picture is laid out.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Xlib's default handler prints a protocol error and exits the process. With this one installed, a
// failed request shows only in its return value, which the callers test.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}  // a window may vanish meanwhile

// Searches depth first, a window before its own children, and returns the first match or 0. The
// recursion matters because a window manager may wrap the program's window in a frame of its own,
// so it need not be a direct child of the root.
Window findWindow(Display* display, Window parent, const char* title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width > 1 &&
            XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0) {
            found = children[i];
        }
        // The name is freed whether or not it matched; it is still null when an earlier test cut
        // the condition short.
        if (name) XFree(name);
        if (!found) found = findWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Samples every second pixel in both directions. A window that cannot be read counts as not
// painted yet, so the caller simply tries again.
bool painted(Display* display, Window window, bool picture) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    long total = 0, black = 0, colourful = 0;
    for (int y = 0; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Takes the pixel as 8 bits a channel with red highest.
            const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            ++total;
            black += pixel == 0;
            // The spread between channels tells colour from grey: (200, 200, 200) gives 0, (200,
            // 120, 90) gives 110.
            colourful += std::max({r, g, b}) - std::min({r, g, b}) > 40;
        }
    }
    XDestroyImage(image);
    // Black must stay under 5 % of the samples and strong colour exceed 10 %. An 800 x 600 window
    // gives 120000 samples: fewer than 6000 black, more than 12000 colourful.
    return black * 20 < total && (!picture || colourful * 10 > total);
}

// Returns -1 when the process has no readable status or no VmRSS line. The conversion skips the
// blanks after the colon and stops before the unit.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <window title> plain|picture <program> [arguments...]\n",
                     argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const bool picture = std::strcmp(argv[2], "picture") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);

    // Taken before the fork, so that creating the process and loading the program count too.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // No PATH search is made, so the program must be given as a path.
        execv(argv[3], argv + 3);
        // Reached only when execv fails; _exit leaves the parent's copied stdio buffers and exit
        // handlers alone.
        _exit(127);
    }
    const auto deadline = start + std::chrono::seconds(30);
    Window window = 0;
    while (Clock::now() < deadline) {
        // Once found, the window is kept, and later rounds only read its pixels.
        if (!window) window = findWindow(display, DefaultRootWindow(display), title);
        if (window && painted(display, window, picture)) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its window was on screen\n", argv[3]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Must be settled before the wait below, which could carry a late success past the deadline.
    const bool shown = Clock::now() < deadline;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Read while the program still runs, since a killed process no longer reports its memory.
    const long rss = residentKilobytes(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    if (!shown) {
        std::fprintf(stderr, "%s: no painted window \"%s\" within 30 s\n", argv[3], title);
        return 1;
    }
    std::printf("%.1f %ld\n", milliseconds, rss);
    return 0;
}
