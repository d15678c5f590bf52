// The --trace file: every byte that crosses the line, with the time it crossed, its
// direction, hex and printable text. Bytes arrive one read call at a time (often one byte);
// a run of the same direction on the same port without a pause is written as one line, so a
// command and its reply read as they were exchanged.
#include "verbs.h"

#include <portway.h>

#include <chrono>
#include <string>

namespace camvoy::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes closer than this to the previous ones join their line; longer runs are cut.
constexpr auto kJoinWithin = std::chrono::milliseconds(5);
constexpr size_t kMostBytesPerLine = 32;

struct PendingLine {
    int32_t port = 0;
    uint32_t direction = 0;
    Clock::time_point first;
    Clock::time_point last;
    std::string bytes;
};

struct TraceState {
    std::FILE *file = nullptr;
    Clock::time_point start;
    PendingLine pending;
};

TraceState g_trace;

// "     12.345 ms  port 3  >  21 3D 31 0D  !=1."
void WriteLine(TraceState &state)
{
    const PendingLine &line = state.pending;
    if (line.bytes.empty())
        return;
    const double ms = std::chrono::duration<double, std::milli>(line.first - state.start).count();
    std::string hex;
    std::string text;
    for (char c : line.bytes) {
        const auto byte = static_cast<uint8_t>(c);
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        hex += pair;
        text += byte >= 0x20 && byte < 0x7f ? c : '.';
    }
    std::fprintf(state.file, "%10.3f ms  port %d  %s  %s %s\n", ms, line.port,
        line.direction == SC_TRACE_WRITE ? ">" : "<", hex.c_str(), text.c_str());
    std::fflush(state.file);
    state.pending.bytes.clear();
}

// Called by Portway under its trace lock, so calls never overlap.
extern "C" void OnTransfer(
    void *context, int32_t port, uint32_t direction, const void *bytes, uint32_t count)
{
    auto &state = *static_cast<TraceState *>(context);
    PendingLine &line = state.pending;
    const Clock::time_point now = Clock::now();
    const bool joins = !line.bytes.empty() && line.port == port && line.direction == direction
        && now - line.last < kJoinWithin;
    const auto *data = static_cast<const char *>(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        if ((i == 0 && !joins) || line.bytes.size() >= kMostBytesPerLine) {
            WriteLine(state);
            line.port = port;
            line.direction = direction;
            line.first = now;
        }
        line.bytes += data[i];
    }
    line.last = now;
}

} // namespace

Tracing::Tracing(const std::string &file)
{
    if (file.empty())
        return;
    file_ = std::fopen(file.c_str(), "w");
    ok_ = file_ != nullptr;
    if (!ok_)
        return;
    g_trace.file = file_;
    g_trace.start = Clock::now();
    SC_SetTrace(OnTransfer, &g_trace);
}

Tracing::~Tracing()
{
    if (file_ == nullptr)
        return;
    SC_SetTrace(nullptr, nullptr);
    WriteLine(g_trace);
    std::fclose(file_);
}

} // namespace camvoy::cli
