// What the terminal says when a camera left its calibration status unanswered for the
// silence limit and the run was ended for it: the failure and the link's own error.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace camvoy::terminal {
class CTerminalSink;
}

namespace camvoy::families {

// Prints both lines as errors; `note` is added to the first (nothing when the sink is null).
void ReportCalibrationSilence(terminal::CTerminalSink *sink, std::chrono::milliseconds limit,
    uint32_t linkError, std::string_view note = {});

} // namespace camvoy::families
