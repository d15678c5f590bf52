// Single-byte reads over a pseudo-terminal: the protocol libraries read every reply one byte
// per call, so the cost of one SC_ReadW bounds how fast a camera's answer is taken in.
#include "portway.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct PtyPort {
    int master = -1;
    int32_t port = -1;

    PtyPort()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char slave[128];
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0
            || ptsname_r(master, slave, sizeof slave) != 0)
            return;
        SC_PORTINFOW info {};
        info.type = SC_TYPE_COM;
        for (size_t i = 0; slave[i] != '\0' && i + 1 < sizeof info.path / sizeof info.path[0]; ++i)
            info.path[i] = static_cast<char16_t>(slave[i]);
        info.baud = 115200;
        info.dataBits = 8;
        port = SC_OpenPortW(&info);
    }
    ~PtyPort()
    {
        if (port != -1)
            SC_ClosePortW(port);
        if (master >= 0)
            ::close(master);
    }
};

// Bytes already waiting: the cost of the call itself.
void SingleByteReads(benchmark::State &state)
{
    PtyPort line;
    if (line.port == -1) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string block(1024, 'r');
    uint32_t left = 0;
    uint8_t byte = 0;
    for (auto _ : state) {
        if (left == 0) {
            if (::write(line.master, block.data(), block.size()) != ssize_t(block.size())) {
                state.SkipWithError("write to the peer failed");
                break;
            }
            left = static_cast<uint32_t>(block.size());
        }
        uint32_t got = 0;
        if (!SC_ReadW(line.port, &byte, 1, &got, 200)) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(byte);
        --left;
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time: the refills wait for the pseudo-terminal to hand the bytes over.
BENCHMARK(SingleByteReads)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
