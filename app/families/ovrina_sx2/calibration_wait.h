// The waiting dialog's command mode: a calibration the camera runs by itself, started with
// one command and watched through the family's calibration status until it ends, was
// cancelled or the camera fell silent. It runs as a job of the host (the progress dialog
// with Cancel); its exchanges, with what closes the run ("!=8", "!=3" after a white
// balance), go out one at a time on the job's thread, and what they bring for the pages is
// shown on the caller's thread once the job returned. A camera that fell silent is not
// waited for again: nothing closes the run, and the terminal says why it ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camvoy::ui {
class Host;
class JobControl;
} // namespace camvoy::ui

namespace camvoy::families::ovrina_sx2 {

class COvrinaSx2Driver;

enum class CalibrationKind { WhiteBalance, Fpn, Prnu };

// How a run ended.
enum CalibrationResult : int {
    kCalibrationFailed = -3,
    kCalibrationRefused = -2,
    kCalibrationCancelled = -1,
    kCalibrationDone = 0,
    kCalibrationTooHigh = 2,
    kCalibrationTooLow = 3,
};

struct CalibrationTiming {
    std::chrono::milliseconds poll {500};
    // Status reads failing this long in a row end the run as failed.
    std::chrono::milliseconds silence {30000};
};

// The camera command that starts the calibration ("!=7", "!=5", "!=6").
const char *CalibrationCommand(CalibrationKind kind);
// The status word in a "!=4" answer, read as a signed decimal (atoi-like: what is no number
// reads as 0, the calibration going on).
uint16_t ReadStatusWord(std::string_view answer);
// What a status word says: a result, or nullopt while the calibration goes on.
std::optional<int> StatusResult(uint16_t status);
// The kind's message with %1 replaced by the result's text ("Working..." while running).
std::string CalibrationText(CalibrationKind kind, std::optional<int> result);

class CCalibrationWait {
public:
    CCalibrationWait(ui::Host &host, COvrinaSx2Driver &driver, CalibrationKind kind,
        CalibrationTiming timing = {});

    // Runs the calibration to its end; the result, also in Result().
    int Run();
    int Result() const { return result_; }
    // True when the run ended because the camera stopped answering.
    bool CameraSilent() const { return silent_; }
    std::string Text() const { return CalibrationText(kind_, result_); }

private:
    // The job's work: start, poll, abort on Cancel. Touches only the link.
    void Watch(ui::JobControl &control);
    // Sleeps one poll interval, or less when a cancel is pending and `wakeOnCancel`.
    void Pause(ui::JobControl &control, bool wakeOnCancel) const;
    // On the job's thread once the run ended: "!=8", and "!=3" after a white balance.
    void Finish();
    // Why a silent camera ended the run, in the terminal.
    void ReportSilence() const;
    // The link's error after the last failed exchange, for the terminal.
    uint32_t LinkError() const;

    ui::Host &host_;
    COvrinaSx2Driver &driver_;
    CalibrationKind kind_;
    CalibrationTiming timing_;
    int result_ = kCalibrationDone;
    bool silent_ = false;
    uint32_t linkError_ = 0;
};

} // namespace camvoy::families::ovrina_sx2
