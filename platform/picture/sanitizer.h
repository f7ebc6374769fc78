// SPDX-License-Identifier: GPL-2.0-or-later
// Whether this build runs under AddressSanitizer, whose runtime needs more of the system
// (terabytes of address space, its own memory map) than a confined helper is otherwise given.
#pragma once

namespace platform::picture {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace platform::picture
