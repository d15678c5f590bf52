// Sending and reading 4,096 correction coefficients with the OVRINA SX2 driver against a
// simulated camera that paces its replies at 115200 baud, next to the wire time of the same
// exchanges: what the blocks, checks and job add on top of the line itself.
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"

#include <asclink.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace camvoy;

constexpr double kBitsPerByte = 10.0; // start, 8 data bits, stop
constexpr uint32_t kBaud = 115200;
constexpr size_t kPixels = 4096;

// The shipped simulated camera, on a 4,096-pixel sensor and a line at 115200 baud.
std::string FastProfile()
{
    std::ifstream in(std::string(CAMVOY_SOURCE_DIR) + "/tools/camsim/profiles/ovrina-sx2.camsim");
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("coefficients ", 0) == 0)
            line.replace(line.find("2048"), 4, std::to_string(kPixels));
        else if (line.rfind("status CCD", 0) == 0)
            line = "status CCD 3";
        out << line << "\n";
    }
    out << "baud BR 1 0=9600 1=" << kBaud << "\n";
    const std::string path = "/tmp/ovrina-sx2-bench-" + std::to_string(::getpid()) + ".camsim";
    std::ofstream(path) << out.str();
    return path;
}

struct Bench {
    explicit Bench(bool realistic)
        : camera(FastProfile(), realistic)
    {
        SC_PORTINFOW port = camera.PortInfo();
        port.baud = kBaud;
        handle = CPA_InitW(&port);
        if (handle != -1)
            attached = driver.Attach(handle) == 0;
        camera.ClearCommands();
    }
    ~Bench()
    {
        driver.Close(false);
        if (handle != -1)
            CPA_CloseW(handle);
    }
    camsim::SimulatedCamera camera;
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    families::ovrina_sx2::COvrinaSx2Driver driver {host, sheet};
    int32_t handle = -1;
    bool attached = false;
};

// Bytes on the wire of one send and one read: commands with their CR, answers with theirs,
// and the status line (">OK" and CR) of each exchange. The reads are replayed for their
// answers on a camera without pacing.
size_t WireBytes(std::vector<uint32_t> &gains, std::vector<uint32_t> &offsets)
{
    constexpr size_t kStatusBytes = 4;
    Bench bench(false);
    if (!bench.attached)
        return 0;
    bench.driver.SendCoefficients(gains.data(), offsets.data(), kPixels, 1u << 24);
    size_t bytes = 0;
    for (const std::string &command : bench.camera.Commands())
        bytes += command.size() + 1 + kStatusBytes;
    bench.camera.ClearCommands();
    bench.driver.ReadCoefficients(gains.data(), offsets.data(), kPixels, 1u << 24);
    for (const std::string &command : bench.camera.Commands()) {
        char answer[128] = {};
        CPA_SendCommandW(bench.handle, command.c_str(), answer, sizeof answer, 2000);
        bytes += command.size() + 1 + std::string(answer).size() + 1 + kStatusBytes;
    }
    return bytes;
}

void SendAndReadCoefficients(benchmark::State &state)
{
    std::vector<uint32_t> gains(kPixels);
    std::vector<uint32_t> offsets(kPixels);
    std::iota(gains.begin(), gains.end(), 1000u);
    for (size_t i = 0; i < kPixels; ++i)
        offsets[i] = 10 + static_cast<uint32_t>(i % 200);
    Bench bench(true);
    if (!bench.attached) {
        state.SkipWithError("no simulated camera");
        return;
    }
    for (auto _ : state) {
        if (bench.driver.SendCoefficients(gains.data(), offsets.data(), kPixels, 1u << 24) != 0
            || bench.driver.ReadCoefficients(gains.data(), offsets.data(), kPixels, 1u << 24)
                != 0) {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    const size_t bytes = WireBytes(gains, offsets);
    state.counters["wire_s"] = static_cast<double>(bytes) * kBitsPerByte / kBaud;
    state.counters["wire_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(SendAndReadCoefficients)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
