// The console model with 100,000 entries: one more entry costs what the entry costs, and a
// new display mask is one pass over the log.
#include "console_session.h"

#include "camvoy/ui/scripted_host.h"

#include <benchmark/benchmark.h>

using namespace camvoy;

namespace {

void BM_AppendToLongConsole(benchmark::State &state)
{
    ui::ScriptedHost host;
    terminal::CTerminalConsole console(host);
    bench::FillConsole(console, int(state.range(0)));
    for (auto _ : state)
        console.Append(terminal::MSGCLASS_REPLY, "OK");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendToLongConsole)->Arg(1000)->Arg(100000);

void BM_SwitchMaskOfLongConsole(benchmark::State &state)
{
    ui::ScriptedHost host;
    terminal::CTerminalConsole console(host);
    bench::FillConsole(console, int(state.range(0)));
    bool hidden = false;
    for (auto _ : state) {
        hidden = !hidden;
        console.SetDisplayMask(hidden ? 0x46 : 0xFE); // "Return message" off and on
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SwitchMaskOfLongConsole)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
