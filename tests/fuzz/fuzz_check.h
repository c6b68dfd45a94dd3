// Shared by the fuzz targets: a check that stops the run with a message (libFuzzer then keeps
// the input as a crash).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line,
                              const std::string& detail = {}) {
    std::fprintf(stderr, "\nfuzz check failed at %s:%d: %s\n", file, line, what);
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? void() : ::fuzz::Fail(#cond, __FILE__, __LINE__))
#define FUZZ_CHECK_MSG(cond, detail)                                                               \
    ((cond) ? void() : ::fuzz::Fail(#cond, __FILE__, __LINE__, (detail)))

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
