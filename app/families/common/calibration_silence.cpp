/*
 * Prints two error lines to the terminal sink when the camera gives no calibration status within
 * the limit. The first holds the limit in seconds, a string-table text and an optional note; the
 * second holds the link error's text.
 */
#include "families/common/calibration_silence.h"

#include "core/error_display.h"
#include "core/string_table.h"
#include "terminal/terminal_sink.h"

#include <string>

namespace camvoy::families {

void ReportCalibrationSilence(terminal::CTerminalSink *sink, std::chrono::milliseconds limit,
    uint32_t linkError, std::string_view note)
{
    if (sink == nullptr)
        return;
    // Seconds are truncated, so a limit of 2500 ms prints "2 s".
    std::string first = "No answer from the camera to the calibration status for "
        + std::to_string(limit.count() / 1000) + " s: " + core::LoadString(10019);
    if (!note.empty())
        first += " " + std::string(note);
    sink->Print(terminal::MSGCLASS_ERROR, first);
    sink->Print(terminal::MSGCLASS_ERROR, core::ErrorText(linkError));
}

} // namespace camvoy::families
