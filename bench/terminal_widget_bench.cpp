// The Qt console widget drawing a console of 100,000 entries (offscreen): appending one entry
// and painting the view, and rebuilding the view for a new display mask.
#include "console_session.h"

#include "console_widget.h"

#include "camvoy/ui/scripted_host.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace camvoy;

namespace {

struct LongConsole {
    explicit LongConsole(int entries)
    {
        bench::FillConsole(model, entries);
        widget.resize(600, 400);
        widget.show();
        QApplication::processEvents();
    }
    ui::ScriptedHost host;
    terminal::CTerminalConsole model {host};
    qt::ConsoleWidget widget {model};
};

void BM_WidgetAppendAndPaint(benchmark::State &state)
{
    LongConsole console(int(state.range(0)));
    for (auto _ : state) {
        console.model.Append(terminal::MSGCLASS_REPLY, "OK");
        console.widget.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidgetAppendAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_WidgetSwitchMask(benchmark::State &state)
{
    LongConsole console(int(state.range(0)));
    bool hidden = false;
    for (auto _ : state) {
        hidden = !hidden;
        console.model.SetDisplayMask(hidden ? 0x46 : 0xFE);
        console.widget.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WidgetSwitchMask)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
