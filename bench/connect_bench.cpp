// Time of a successful Connect to a simulated camera that paces its replies at the line's
// byte time, next to the wire time of the exchanges that Connect makes: what the session
// adds on top of the line itself.
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"

#include "camsim/simulated_camera.h"
#include "camvoy/shell/main_window_model.h"
#include "camvoy/ui/scripted_host.h"

#include <asclink.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace camvoy;

constexpr double kBitsPerByte = 10.0; // start, 8 data bits, stop

// Bytes on the wire for the exchanges of `commands`, replayed on a camera without pacing.
size_t WireBytes(const std::vector<std::string> &commands)
{
    camsim::SimulatedCamera camera("default");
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

void BM_ConnectDefaultCamera(benchmark::State &state)
{
    camsim::SimulatedCamera camera("default", /*realisticTiming=*/true);
    ui::ScriptedHost host;
    shell::MainWindowModel window(host, ".");
    description::DescriptionCatalogue catalogue; // the camera matches no description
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
        commands = camera.Commands();
        session.Disconnect();
        state.ResumeTiming();
    }
    const double wireSeconds = kBitsPerByte * static_cast<double>(WireBytes(commands)) / 9600.0;
    state.counters["exchanges"] = static_cast<double>(commands.size());
    state.counters["wire_ms"] = wireSeconds * 1000.0;
}
BENCHMARK(BM_ConnectDefaultCamera)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
