#include "verbs.h"

#include "core/error_display.h"
#include "core/error_numbers.h"

#include "camvoy/text.h"

#include <nlohmann/json.hpp>
#include <portway.h>

#include <chrono>
#include <iostream>

namespace camvoy::cli {

namespace {

using Clock = std::chrono::steady_clock;

struct TraceState {
    std::FILE *file;
    Clock::time_point start;
};

// "   12.345 ms  > 21 3D 30 0D   !=0."
extern "C" void WriteTraceLine(
    void *context, int32_t port, uint32_t direction, const void *bytes, uint32_t count)
{
    auto *state = static_cast<TraceState *>(context);
    const double ms
        = std::chrono::duration<double, std::milli>(Clock::now() - state->start).count();
    const auto *data = static_cast<const uint8_t *>(bytes);
    std::string hex;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", data[i]);
        hex += pair;
        text += data[i] >= 0x20 && data[i] < 0x7f ? static_cast<char>(data[i]) : '.';
    }
    std::fprintf(state->file, "%10.3f ms  port %d  %s %s  %s\n", ms, port,
        direction == SC_TRACE_WRITE ? ">" : "<", hex.c_str(), text.c_str());
    std::fflush(state->file);
}

TraceState g_trace {nullptr, {}};

// Connects, or says why not; the reason's message box was already printed.
bool ConnectOrExplain(CliSession &session)
{
    if (session.Connect())
        return true;
    return false;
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
    g_trace = {file_, Clock::now()};
    SC_SetTrace(WriteTraceLine, &g_trace);
}

Tracing::~Tracing()
{
    if (file_ == nullptr)
        return;
    SC_SetTrace(nullptr, nullptr);
    std::fclose(file_);
}

int RunInfo(CliSession &session, const GlobalOptions &options)
{
    if (!ConnectOrExplain(session))
        return kExitNoConnection;
    const session::CameraInformation information
        = session.Information().value_or(session::CameraInformation {});
    const std::string family = FamilyName(information.family);
    const std::string protocol = ProtocolName(session.Session().Kind());
    if (options.json) {
        nlohmann::json object = {
            {"cameraId", information.identity},
            {"userIdentification", information.userIdentification},
            {"softwareVersion", information.versions},
            {"cfgFile", information.descriptionPath},
            {"family", family},
            {"protocolKind", static_cast<uint32_t>(session.Session().Kind())},
            {"protocol", protocol},
        };
        std::cout << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Camera ID: " << information.identity << "\n"
                  << "User identification: " << information.userIdentification << "\n"
                  << "Software version: " << information.versions << "\n"
                  << "Cfg File: " << information.descriptionPath << "\n"
                  << "Family: " << family << "\n"
                  << "Protocol: " << protocol << "\n";
    }
    return kExitOk;
}

int RunSend(CliSession &session, const std::vector<std::string> &lines)
{
    if (!ConnectOrExplain(session))
        return kExitNoConnection;
    int status = kExitOk;
    auto run = [&](const std::string &line) {
        bool failed = false;
        for (const PrintedLine &printed : session.RunLine(line, failed))
            std::cout << printed.text << "\n";
        std::cout.flush();
        if (failed)
            status = kExitLineFailed;
    };
    for (const std::string &line : lines) {
        if (line != "-") {
            run(line);
            continue;
        }
        for (std::string typed; std::getline(std::cin, typed);) {
            if (!typed.empty() && typed.back() == '\r')
                typed.pop_back();
            if (!typed.empty())
                run(typed);
        }
    }
    return status;
}

} // namespace camvoy::cli
