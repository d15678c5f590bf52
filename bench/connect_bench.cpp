// Time of a successful Connect to a simulated camera that paces its replies at the line's
// byte time, next to the wire time of the exchanges that Connect makes: what the session
// adds on top of the line itself. One row for a camera no description claims, one per
// family driver (found through the shipped description files).
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"
#include "families/common/family_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/shell/main_window_model.h"
#include "camvoy/ui/scripted_host.h"

#include <asclink.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace camvoy;

constexpr double kBitsPerByte = 10.0; // start, 8 data bits, stop

namespace fs = std::filesystem;

// Bytes on the wire for the exchanges of `commands`, replayed on a camera without pacing.
size_t WireBytes(const char *profile, const std::vector<std::string> &commands)
{
    camsim::SimulatedCamera camera(profile);
    const SC_PORTINFOW port = camera.PortInfo();
    const int32_t link = CPA_InitW(&port);
    if (link == -1)
        return 0;
    size_t bytes = 0;
    for (const std::string &command : commands) {
        char answer[1024] = {};
        const bool ok = CPA_SendCommandW(link, command.c_str(), answer, sizeof answer, 2000) != 0;
        const std::string text = answer;
        const std::string status
            = ok ? ">OK" : ">" + std::to_string(CPA_GetLastErrorW(link) - 10000);
        bytes += command.size() + 1; // command and CR
        bytes += (text.empty() ? 0 : text.size() + 1) + status.size() + 1; // reply
    }
    CPA_CloseW(link);
    return bytes;
}

// A working folder whose Config folder holds the shipped description files, removed at the
// end of the run.
class ConfigFolder {
public:
    ConfigFolder()
        : path_(fs::temp_directory_path() / ("connect-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(path_ / "Config");
        for (const auto &entry : fs::directory_iterator(fs::path(CAMVOY_SOURCE_DIR) / "config"))
            if (entry.path().extension() == ".xml")
                fs::copy_file(entry.path(), path_ / "Config" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
    ~ConfigFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

void Connect(benchmark::State &state, const char *profile, core::CameraFamily family)
{
    camsim::SimulatedCamera camera(profile, /*realisticTiming=*/true);
    ConfigFolder folder;
    ui::ScriptedHost host;
    shell::MainWindowModel window(host, folder.Path());
    description::DescriptionCatalogue catalogue;
    if (family != core::CameraFamily::None)
        catalogue.Build(description::ConfigFolder(folder.Path()));
    session::AppSettings settings = session::DefaultSettings(0, 0);
    settings.port = camera.PortInfo();
    session::CameraSession session(host, window, catalogue, settings);

    std::vector<std::string> commands;
    for (auto _ : state) {
        camera.ClearCommands();
        session.Connect();
        state.PauseTiming();
        if (!session.IsConnected()) {
            state.SkipWithError("the simulated camera did not connect");
            break;
        }
        if (session.Driver() == nullptr || session.Driver()->GetFamily() != family) {
            state.SkipWithError("the camera's family driver did not take it");
            break;
        }
        commands = camera.Commands();
        session.Disconnect();
        state.ResumeTiming();
    }
    const double wireSeconds
        = kBitsPerByte * static_cast<double>(WireBytes(profile, commands)) / 9600.0;
    state.counters["exchanges"] = static_cast<double>(commands.size());
    state.counters["wire_ms"] = wireSeconds * 1000.0;
}

// The camera matches no description: the default camera's driver.
void BM_ConnectDefaultCamera(benchmark::State &state)
{
    Connect(state, "default", core::CameraFamily::None);
}
void BM_ConnectSelkana(benchmark::State &state)
{
    Connect(state, "selkana", core::CameraFamily::SELKANA);
}
void BM_ConnectOvrinaX2(benchmark::State &state)
{
    Connect(state, "ovrina-x2", core::CameraFamily::OVRINA_X2);
}
void BM_ConnectOvrinaX4(benchmark::State &state)
{
    Connect(state, "ovrina-x4", core::CameraFamily::OVRINA_X4);
}
BENCHMARK(BM_ConnectDefaultCamera)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ConnectSelkana)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ConnectOvrinaX2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ConnectOvrinaX4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
