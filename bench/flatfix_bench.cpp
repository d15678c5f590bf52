// Flat-field coefficients over a realistic calibration: 2,000 colour lines of 16,384 pixels
// (3 x 12 bits, 48-bit layout), fed one dark and one light line per call, against one plain
// read pass over the same input and against the same algorithm in NumPy.
#include "flatfix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Processor time of this process: the machines these run on are shared, and wall time there
// mostly measures the neighbours. The NumPy side reports its own processor time.
double CpuSeconds()
{
    timespec now {};
    // CLOCK_PROCESS_CPUTIME_ID adds up the processor time of every thread in this process,
    // including time spent in the kernel on its behalf.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr uint32_t kWidth = 16384;
constexpr uint32_t kLines = 2000;
constexpr uint32_t kComponents = 3;
// 16384 × 6 = 98,304 bytes per line; 2,000 lines make 196,608,000 bytes for each of the dark and
// light images.
constexpr uint32_t kLineBytes = kWidth * 6;

struct Images {
    std::vector<uint8_t> dark;
    std::vector<uint8_t> light;
};

// A dark level near 64 and a light level with lens shading and a few weak pixels, plus noise.
const Images &Calibration()
{
    // The lambda runs once, on first use, and the images are shared by every benchmark below.
    static const Images images = [] {
        Images result;
        result.dark.resize(size_t {kLines} * kLineBytes);
        result.light.resize(size_t {kLines} * kLineBytes);
        uint64_t state = 0x9E3779B97F4A7C15u;
        // An xorshift step (shifts 13, 7, 17) on a shared state. Dark and light draws alternate,
        // so the two images never repeat each other's noise.
        const auto noise = [&state](uint32_t range) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return static_cast<uint32_t>(state % range);
        };
        for (uint32_t line = 0; line < kLines; ++line) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Distance from the middle of the line: at x = 0 it is 8192, and at x = 8192 it is
                // 0.
                const uint32_t centre = x > kWidth / 2 ? x - kWidth / 2 : kWidth / 2 - x;
                // Light falls off towards the edges: 3000 at the centre and 3000 − 8192 × 1200 /
                // 8192 = 1800 at x = 0. With noise up to 159 the maximum, 3159, still fits in 12
                // bits.
                const uint32_t shading = 3000 - centre * 1200 / (kWidth / 2);
                // Every 997th pixel (x = 0, 997, 1994, …) gets half the light level, which gives
                // these pixels a higher gain.
                const uint32_t weak = x % 997 == 0 ? 2 : 1;
                uint64_t dark = 0, light = 0;
                for (uint32_t c = 0; c < kComponents; ++c) {
                    // Dark samples run from 40 to 87; the three components fill the low 36 bits,
                    // the first component highest.
                    dark = dark << 12 | (40 + noise(48));
                    light = light << 12 | (shading / weak + noise(160));
                }
                const size_t at = size_t {line} * kLineBytes + size_t {x} * 6;
                // Stored little-endian in 6 bytes, the same 48-bit layout as the raw files.
                for (int b = 0; b < 6; ++b) {
                    result.dark[at + b] = static_cast<uint8_t>(dark >> (8 * b));
                    result.light[at + b] = static_cast<uint8_t>(light >> (8 * b));
                }
            }
        }
        return result;
    }();
    return images;
}

// Best processor seconds per line of each measurement (the least disturbed run), for the
// closing comparison.
double g_flatfixSecondsPerLine = 0;
// Both stay 0 until their benchmark runs, and main prints a ratio only when both of its values are
// set.
double g_readSecondsPerLine = 0;
double g_numpySecondsPerLine = 0;

double Best(double sofar, double measured)
{
    return sofar > 0 && sofar < measured ? sofar : measured;
}

struct Coefficients {
    // Two bytes per component per pixel: 16384 × 3 × 2 = 98,304 bytes each.
    std::vector<uint8_t> gains = std::vector<uint8_t>(size_t {kWidth} * kComponents * 2);
    std::vector<uint8_t> offsets = std::vector<uint8_t>(size_t {kWidth} * kComponents * 2);
};

// Feeds every line, one call each, as the calibration page does; returns the last result.
int32_t FeedLines(const Images &images, Coefficients &coefficients)
{
    tFFCIn in {};
    in.width = kWidth;
    in.lines = 1;
    in.processingBits = CP_FFC_PROCESSING_BITS;
    in.darkBits = in.lightBits = 12;
    in.components = kComponents;
    in.darkSize = in.lightSize = kLineBytes;
    in.gainFormat = CP_FFC_GAIN_14_12;
    in.offsetFormat = CP_FFC_OFFSET_9;
    tFFCOut out {};
    out.gain = coefficients.gains.data();
    out.gainSize = static_cast<uint32_t>(coefficients.gains.size());
    out.offset = coefficients.offsets.data();
    out.offsetSize = static_cast<uint32_t>(coefficients.offsets.size());
    int32_t result = 0;
    // The loop stops at the first negative result, which is then returned; otherwise the result is
    // that of the 2,000th call.
    for (uint32_t line = 0; line < kLines && result >= 0; ++line) {
        // Reset is set only on the first line, so each call of FeedLines builds its coefficients
        // from scratch.
        in.reset = line == 0 ? 1 : 0;
        in.darkData = images.dark.data() + size_t {line} * kLineBytes;
        in.lightData = images.light.data() + size_t {line} * kLineBytes;
        result = CP_FFC(&in, &out);
    }
    return result;
}

void FlatfixLinePerCall(benchmark::State &state)
{
    const Images &images = Calibration();
    Coefficients coefficients;
    for (auto _ : state) {
        const double start = CpuSeconds();
        if (FeedLines(images, coefficients) < 0)
            state.SkipWithError("CP_FFC failed");
        // The best run is divided by 2,000 to give seconds per line, the unit main compares.
        g_flatfixSecondsPerLine = Best(g_flatfixSecondsPerLine, (CpuSeconds() - start) / kLines);
    }
    // kIsRate makes the library divide the line count by the run's measured time, so the counter
    // shows lines per second.
    state.counters["lines/s"] = benchmark::Counter(
        double {kLines} * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FlatfixLinePerCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: every input byte read once, 8 at a time.
void PlainReadPass(benchmark::State &state)
{
    const Images &images = Calibration();
    for (auto _ : state) {
        const double start = CpuSeconds();
        uint64_t sum = 0;
        for (const std::vector<uint8_t> *buffer : {&images.dark, &images.light}) {
            const uint8_t *p = buffer->data();
            // 196,608,000 is a multiple of 8, so the 8-byte steps cover every byte of each image
            // and leave no tail.
            for (size_t i = 0; i + 8 <= buffer->size(); i += 8) {
                uint64_t word;
                // memcpy reads the 8 bytes without assuming the address is aligned for a uint64_t.
                std::memcpy(&word, p + i, 8);
                sum += word;
            }
        }
        benchmark::DoNotOptimize(sum);
        g_readSecondsPerLine = Best(g_readSecondsPerLine, (CpuSeconds() - start) / kLines);
    }
    state.counters["lines/s"] = benchmark::Counter(
        double {kLines} * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PlainReadPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs the NumPy implementation on the same lines and checks it built the same coefficients.
void NumpyLinePerCall(benchmark::State &state)
{
    // The interpreter path comes from the build configuration; an empty path means no usable
    // interpreter was found.
    const std::string python = FLATFIX_NUMPY_PYTHON;
    if (python.empty()) {
        state.SkipWithError("no python3 with numpy was found when configuring");
        return;
    }
    const Images &images = Calibration();
    Coefficients expected;
    // The reference coefficients are built once by the C code, before the loop, and checked
    // against the NumPy output after it.
    FeedLines(images, expected);

    char imagesPath[] = "/tmp/flatfix-bench-XXXXXX";
    const int fd = mkstemp(imagesPath);
    if (fd < 0) {
        state.SkipWithError("cannot create a temporary file");
        return;
    }
    // The file holds the dark image followed directly by the light image, 196,608,000 bytes each.
    FILE *file = fdopen(fd, "wb");
    std::fwrite(images.dark.data(), 1, images.dark.size(), file);
    std::fwrite(images.light.data(), 1, images.light.size(), file);
    std::fclose(file);
    const std::string coefficientsPath = std::string(imagesPath) + ".out";
    // The script gets the input path, the width, the line count and the path for its output.
    const std::string command = python + " " + FLATFIX_NUMPY_SCRIPT + " " + imagesPath + " "
        + std::to_string(kWidth) + " " + std::to_string(kLines) + " " + coefficientsPath;

    for (auto _ : state) {
        double seconds = 0;
        FILE *pipe = popen(command.c_str(), "r");
        // The script's first printed number is taken as the seconds it measured itself; a failed
        // popen or an unreadable number counts as a failed run.
        const bool ran = pipe != nullptr && std::fscanf(pipe, "%lf", &seconds) == 1;
        if (pipe != nullptr)
            pclose(pipe);
        if (!ran) {
            state.SkipWithError("the NumPy reference did not run");
            break;
        }
        // UseManualTime makes this reported time, not the wall time around popen, the iteration's
        // time, so starting the interpreter is not counted.
        state.SetIterationTime(seconds);
        g_numpySecondsPerLine = Best(g_numpySecondsPerLine, seconds / kLines);
    }

    std::vector<uint8_t> produced(expected.gains.size() + expected.offsets.size());
    if (FILE *out = std::fopen(coefficientsPath.c_str(), "rb")) {
        // The buffer is cut to the bytes actually read, so a missing or short output file never
        // compares equal.
        produced.resize(std::fread(produced.data(), 1, produced.size(), out));
        std::fclose(out);
    }
    // The output is expected to hold all gains followed by all offsets, 98,304 bytes each.
    std::vector<uint8_t> wanted = expected.gains;
    wanted.insert(wanted.end(), expected.offsets.begin(), expected.offsets.end());
    if (produced != wanted)
        state.SkipWithError("NumPy and Flatfix built different coefficients");
    std::remove(imagesPath);
    std::remove(coefficientsPath.c_str());
    state.counters["lines/s"] = benchmark::Counter(
        double {kLines} * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(NumpyLinePerCall)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// One call carrying many images: 100 dark and 100 light lines of 8,192 colour pixels.
void FlatfixHundredImagesPerCall(benchmark::State &state)
{
    constexpr uint32_t width = 8192;
    constexpr uint32_t images = 100;
    const Images &source = Calibration();
    // 8192 × 6 × 100 = 4,915,200 bytes per image; the data is the start of the calibration images
    // (their first 50 full-width lines) read at half the width.
    const uint32_t bytes = width * 6 * images;
    std::vector<uint8_t> gains(size_t {width} * kComponents * 2), offsets(gains.size());
    tFFCIn in {};
    in.width = width;
    in.lines = 1;
    in.processingBits = CP_FFC_PROCESSING_BITS;
    in.darkBits = in.lightBits = 12;
    in.components = kComponents;
    in.darkSize = in.lightSize = bytes;
    in.darkData = source.dark.data();
    in.lightData = source.light.data();
    // Reset is set on every call, so each iteration starts from fresh coefficients and all
    // iterations do the same work.
    in.reset = 1;
    in.gainFormat = CP_FFC_GAIN_14_12;
    in.offsetFormat = CP_FFC_OFFSET_9;
    tFFCOut out {};
    out.gain = gains.data();
    out.gainSize = static_cast<uint32_t>(gains.size());
    out.offset = offsets.data();
    out.offsetSize = static_cast<uint32_t>(offsets.size());
    for (auto _ : state) {
        if (CP_FFC(&in, &out) < 0)
            state.SkipWithError("CP_FFC failed");
    }
    // Counts dark and light together: 2 × 4,915,200 = 9,830,400 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * bytes);
}
BENCHMARK(FlatfixHundredImagesPerCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 if an argument was not recognised, before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_flatfixSecondsPerLine > 0 && g_readSecondsPerLine > 0)
        std::printf("Flatfix time / plain read pass: %.2f\n",
            g_flatfixSecondsPerLine / g_readSecondsPerLine);
    if (g_flatfixSecondsPerLine > 0 && g_numpySecondsPerLine > 0)
        std::printf(
            "Flatfix speed / NumPy speed: %.1f\n", g_numpySecondsPerLine / g_flatfixSecondsPerLine);
    return 0;
}
