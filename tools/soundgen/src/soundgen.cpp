// soundgen: the game's sound effects (sounds.cpp) as WAV files.
//
//   soundgen OUTDIR
//
// Writes OUTDIR/<name>.wav (16-bit mono PCM, 22050 Hz) for each sound of sounds.h. The output
// depends on nothing but sounds.cpp, so every build makes the same bytes.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using soundgen::kRate;

// Shifting out the low byte first gives WAV's little-endian order on any host: 0x1234 is written
// as 34 12.
void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<float>& w) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t data = static_cast<std::uint32_t>(w.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // samples.
    put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, data);
    for (float v : w) {
        // Without the clamp a sample of 1.2 would scale to 39320, beyond the 16-bit range; -1
        // becomes -32767.
        const float c = std::clamp(v, -1.0f, 1.0f);
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    // Closing flushes buffered bytes, so a write error may first show here.
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // An existing directory is no error, and a failure does not throw: it surfaces when the first
    // file cannot be opened.
    std::filesystem::create_directories(dir, ec);
    long total = 0;
    for (const soundgen::Sound& s : soundgen::sounds()) {
        const std::vector<float> w = soundgen::synthesise(s);
        const std::string path = (dir / (std::string(s.name) + ".wav")).string();
        if (!writeWav(path, w)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            // Stops at the first failure, leaving files already written in place; status 2 is kept
            // for wrong usage.
            return 1;
        }
        // Header plus two bytes per sample: 1543 samples make 3130 bytes.
        total += 44 + static_cast<long>(w.size()) * 2;
    }
    std::printf("soundgen: %zu sounds, %ld bytes in %s\n", soundgen::sounds().size(), total,
                dir.string().c_str());
    return 0;
}
