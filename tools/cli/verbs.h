// The verbs of camvoy-cli. Each returns the program's exit status.
#pragma once

#include "cli_session.h"

#include <cstdio>
#include <string>
#include <vector>

namespace camvoy::cli {

struct GlobalOptions {
    std::string traceFile;
    bool quiet = false;
    bool json = false; // info --json
};

// Writes every byte sent and received while it lives (nothing without a file name).
class Tracing {
public:
    explicit Tracing(const std::string &file);
    ~Tracing();
    Tracing(const Tracing &) = delete;
    Tracing &operator=(const Tracing &) = delete;
    bool Ok() const { return ok_; }

private:
    std::FILE *file_ = nullptr;
    bool ok_ = true;
};

struct CoefficientOptions {
    bool read = false; // from the camera into the file; otherwise the file to the camera
    std::string file;
    size_t pixels = 0; // 0: the sensor's width as the camera gives it
    // Building from raw files instead: as the manual calibration page does it.
    bool build = false;
    std::string dark {};
    std::string light {};
    uint16_t bits = 12;
    uint32_t headerSize = 0;
};

int RunInfo(CliSession &session, const GlobalOptions &options);
// "-" among the lines reads further lines from standard input.
int RunSend(CliSession &session, const std::vector<std::string> &lines);
int RunPorts(CliSession &session);
int RunDiagnose(CliSession &session, const GlobalOptions &options);
int RunGet(CliSession &session, const std::vector<std::string> &names);
int RunSet(CliSession &session, const std::vector<std::string> &assignments);
int RunCoefficients(CliSession &session, const CoefficientOptions &options);
// `kind`: wb, fpn or prnu. 0 when the calibration completed (with or without a warning).
int RunCalibrate(CliSession &session, const std::string &kind);

} // namespace camvoy::cli
