#pragma once

// Which sanitizer a test program was built with: gcc says so with its own
// macros, clang only through __has_feature.
namespace slate::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// clang 14's thread checker stops the program inside a fork from a process
// with threads (its own CHECK in the fork handler), so tests that start a
// program cannot run under it.
#if defined(__clang__) && __clang_major__ < 15
inline constexpr bool kForkBreaksSanitizer = kThreadSanitizer;
#else
inline constexpr bool kForkBreaksSanitizer = false;
#endif

} // namespace slate::test
