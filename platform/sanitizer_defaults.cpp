// SPDX-License-Identifier: GPL-2.0-or-later
// The leak checker's defaults for every program of a sanitized build (the tests, the game
// they drive, the helper), so that a test program run by hand checks as under ctest.
//
// GCC 12's leak checker follows each thread's dynamic TLS through its own record of
// __tls_get_addr calls, and under glibc 2.36 that record can hold a block that is no
// block (seen with LANG=C.UTF-8: "DTLS 9 at 0x1cf"), which its tracer then reads and
// crashes on at exit. Without that record it still scans the static TLS and the thread
// blocks glibc allocates for dynamic TLS, so leaks held nowhere are still found.
extern "C" const char* __lsan_default_options() {  // NOLINT: the sanitizer's own name
    return "intercept_tls_get_addr=0";
}
