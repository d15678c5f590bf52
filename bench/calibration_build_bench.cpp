// Building coefficients from raw files as the manual calibration page does (2,000 lines of
// 16,384 three-component 12-bit pixels in each of a dark and a light file, 196 MB each, one
// library call per line pair), side by side with a plain read of the same two files from
// the page cache and with the library's own share (the same calls on data in memory).
#include "calibration/raw_build.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using camvoy::calibration::BuildCoefficients;
using camvoy::calibration::BuildRequest;
using camvoy::calibration::BuildResult;

// Line width in pixels; each pixel takes 6 bytes on disk, so one line is 16384 × 6 = 98,304 bytes
// and 2,000 lines make 196,608,000 bytes per file.
constexpr uint32_t kWidth = 16384;
constexpr uint32_t kLines = 2000;
constexpr size_t kLineBytes = size_t {kWidth} * 6;
// Packs four values into 6-bit fields that start at bits 24, 18, 12 and 6; each value (3, 14, 12,
// 9) is below 64, so no field spills into its neighbour.
constexpr uint32_t kColourFormat = 3u << 24 | 14u << 18 | 12u << 12 | 9u << 6;

// Wall time: the files' reading and mapping is what is compared, and that happens in the
// kernel as much as in this process.
double Seconds()
{
    timespec now {};
    // CLOCK_MONOTONIC does not jump when the system clock is set, so a difference of two readings
    // is always elapsed time.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Creates both raw files in a folder named after the process id, so runs in parallel do not share
// files; the destructor removes the folder and everything in it.
struct Files {
    fs::path folder;
    std::string dark;
    std::string light;
    Files()
    {
        folder = fs::temp_directory_path() / ("camvoy-calbench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        dark = (folder / "dark.raw").string();
        light = (folder / "light.raw").string();
        // The dark file's samples come out as 40..103 and the light file's as 2400..2463, both
        // well inside the 12-bit range.
        Write(dark, 40);
        Write(light, 2400);
    }
    ~Files() { fs::remove_all(folder); }
    static void Write(const std::string &path, uint32_t level)
    {
        std::vector<uint8_t> line(kLineBytes);
        // The seed mixes in the level, so the two files hold different noise while each run writes
        // exactly the same bytes.
        uint64_t state = 0x9E3779B97F4A7C15u ^ level;
        std::FILE *file = std::fopen(path.c_str(), "wb");
        for (uint32_t l = 0; l < kLines; ++l) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                uint64_t value = 0;
                for (int c = 0; c < 3; ++c) {
                    // One 64-bit xorshift step (shifts 13, 7, 17); state % 64 then gives noise
                    // from 0 to 63.
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    // Three 12-bit samples are stacked into the low 36 bits, the first sample
                    // ending up highest (bits 24..35) and the last in bits 0..11.
                    value = value << 12 | (level + state % 64);
                }
                // Writes the 48-bit pixel little-endian: byte 0 holds bits 0..7, and bytes 4 and 5
                // carry the top bits, which stay partly or wholly zero.
                for (int b = 0; b < 6; ++b)
                    line[size_t {x} * 6 + static_cast<size_t>(b)]
                        = static_cast<uint8_t>(value >> (8 * b));
            }
            std::fwrite(line.data(), 1, line.size(), file);
        }
        std::fclose(file);
    }
};

const Files &TheFiles()
{
    // A function-local static, so the 392 MB of files are written once, on first use by any
    // benchmark, and removed when the program exits.
    static const Files files;
    return files;
}

double g_build = 0;
double g_read = 0;
double g_library = 0;

// Keeps the smallest measurement, with 0 meaning "none yet": Best(0, 1.2) = 1.2, Best(1.2, 1.5) =
// 1.2, Best(1.2, 1.0) = 1.0.
double Best(double sofar, double measured)
{
    return sofar > 0 && sofar < measured ? sofar : measured;
}

void BuildFromRawFiles(benchmark::State &state)
{
    const Files &files = TheFiles();
    BuildRequest request;
    request.width = kWidth;
    request.formatWord = kColourFormat;
    request.dark = camvoy::calibration::RawFileSelection {files.dark, 3, 12, 0};
    request.light = camvoy::calibration::RawFileSelection {files.light, 3, 12, 0};
    for (auto _ : state) {
        BuildResult result;
        const double start = Seconds();
        // A build counts only if it returns 0 and made one library call per line pair, that is,
        // exactly 2,000.
        if (BuildCoefficients(request, result, nullptr) != 0 || result.calls != kLines)
            state.SkipWithError("the build failed");
        // Each run is timed here as well as by the library, so main can compare the best run of
        // each benchmark.
        g_build = Best(g_build, Seconds() - start);
    }
}
BENCHMARK(BuildFromRawFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Both files read once with read(2) into a 1 MB buffer, every byte touched.
void PlainReadOfTheFiles(benchmark::State &state)
{
    const Files &files = TheFiles();
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        const double start = Seconds();
        uint64_t sum = 0;
        for (const std::string *path : {&files.dark, &files.light}) {
            const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t got = 0;
            // Only one byte in each 64 is added to the sum, so every 64-byte stride of the file is
            // touched while the summing cost stays small next to the read.
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
                for (ssize_t i = 0; i < got; i += 64)
                    sum += buffer[static_cast<size_t>(i)];
            ::close(fd);
        }
        // Keeps the sum, and with it the loop that reads the buffer, from being optimised away.
        benchmark::DoNotOptimize(sum);
        g_read = Best(g_read, Seconds() - start);
    }
}
BENCHMARK(PlainReadOfTheFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The library's share: the same 2,000 calls on lines already in memory.
void LibraryAlone(benchmark::State &state)
{
    // Four lines of constant bytes are enough: the loop cycles through them, so the data stays in
    // memory and no file access is timed.
    std::vector<uint8_t> dark(kLineBytes * 4, 0x41), light(kLineBytes * 4, 0x93);
    // Two bytes per component per pixel: 16384 × 3 × 2 = 98,304 bytes for each of gains and
    // offsets.
    std::vector<uint8_t> gains(size_t {kWidth} * 3 * 2), offsets(size_t {kWidth} * 3 * 2);
    for (auto _ : state) {
        tFFCIn in {};
        in.width = kWidth;
        in.lines = 1;
        in.processingBits = CP_FFC_PROCESSING_BITS;
        in.darkBits = in.lightBits = 12;
        in.components = 3;
        in.darkSize = in.lightSize = static_cast<uint32_t>(kLineBytes);
        in.gainFormat = CP_FFC_GAIN_14_12;
        in.offsetFormat = CP_FFC_OFFSET_9;
        tFFCOut out {};
        out.gain = gains.data();
        out.gainSize = static_cast<uint32_t>(gains.size());
        out.offset = offsets.data();
        out.offsetSize = static_cast<uint32_t>(offsets.size());
        const double start = Seconds();
        for (uint32_t line = 0; line < kLines; ++line) {
            // Reset is set only on the first line, so each timed pass starts the coefficients
            // afresh and then accumulates all 2,000 lines.
            in.reset = line == 0;
            in.darkData = dark.data() + (line % 4) * kLineBytes;
            in.lightData = light.data() + (line % 4) * kLineBytes;
            if (CP_FFC(&in, &out) < 0)
                state.SkipWithError("CP_FFC failed");
        }
        g_library = Best(g_library, Seconds() - start);
    }
}
BENCHMARK(LibraryAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratios are printed only when the benchmarks they need actually ran; with a filter the
    // globals stay 0. For example, a 0.9 s build against a 0.3 s read prints 3.00, and a 0.45 s
    // library share prints 50 %.
    if (g_build > 0 && g_read > 0) {
        std::printf("Build from raw files / plain read of the files: %.2f (goal: at most 3)\n",
            g_build / g_read);
        if (g_library > 0)
            std::printf(
                "Flat-field library's share of the build: %.0f %%\n", 100.0 * g_library / g_build);
    }
    return 0;
}
