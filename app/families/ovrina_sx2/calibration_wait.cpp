/*
 * Starts one camera calibration, watches it to its end inside a host job, and turns the outcome
 * into a result code and a text. Run holds the driver's page updates, runs the job (Watch, then
 * Finish), shows the held updates and reports a silent camera. Watch sends the start command, then
 * alternates Pause with a status read. It stops when StatusResult gives a result, when an abort is
 * accepted, or when reads have failed for the whole silence limit.
 */
#include "families/ovrina_sx2/calibration_wait.h"

#include "camvoy/ui/host.h"
#include "camvoy/ui/job.h"
#include "core/string_table.h"
#include "families/common/calibration_silence.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "terminal/terminal_sink.h"

#include <charconv>
#include <thread>

namespace camvoy::families::ovrina_sx2 {

namespace {

using Clock = std::chrono::steady_clock;

// Status word bits. Example: 0x0A00 (ended and too high) gives kCalibrationTooHigh, 0x0900 gives
// kCalibrationFailed, and 0x0000 means the calibration is still running.
constexpr uint16_t kStatusFailed = 0x0100;
constexpr uint16_t kStatusTooHigh = 0x0200;
constexpr uint16_t kStatusTooLow = 0x0400;
constexpr uint16_t kStatusEnded = 0x0800;
// Cancel is looked at this often while a poll interval passes.
constexpr std::chrono::milliseconds kCancelSlice {20};

// The return after the switch covers values outside the enumeration.
uint32_t KindMessage(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::WhiteBalance:
        return 10013;
    case CalibrationKind::Fpn:
        return 10014;
    case CalibrationKind::Prnu:
        return 10015;
    }
    return 10013;
}

// kCalibrationDone and any unlisted value share the default text.
uint32_t ResultMessage(int result)
{
    switch (result) {
    case kCalibrationFailed:
        return 10019;
    case kCalibrationRefused:
        return 10022;
    case kCalibrationCancelled:
        return 10020;
    case kCalibrationTooHigh:
        return 10017;
    case kCalibrationTooLow:
        return 10018;
    default:
        return 10016;
    }
}

} // namespace

const char *CalibrationCommand(CalibrationKind kind)
{
    switch (kind) {
    case CalibrationKind::WhiteBalance:
        return "!=7";
    case CalibrationKind::Fpn:
        return "!=5";
    case CalibrationKind::Prnu:
        return "!=6";
    }
    return "!=7";
}

// Leading blanks and one '+' are skipped, and text after the digits is ignored. No digits, or a
// number overflowing int32, gives 0. Examples: "2560" gives 0x0A00 and "-1" gives 0xFFFF.
uint16_t ReadStatusWord(std::string_view answer)
{
    while (!answer.empty() && (answer.front() == ' ' || answer.front() == '\t'))
        answer.remove_prefix(1);
    if (!answer.empty() && answer.front() == '+')
        answer.remove_prefix(1);
    int32_t value = 0;
    if (std::from_chars(answer.data(), answer.data() + answer.size(), value).ec != std::errc())
        return 0;
    // The camera's word is 16 bits.
    return static_cast<uint16_t>(value);
}

std::optional<int> StatusResult(uint16_t status)
{
    // A failure ends the run whatever the end bit says.
    if ((status & kStatusFailed) != 0)
        return kCalibrationFailed;
    if ((status & kStatusEnded) == 0)
        return std::nullopt;
    if ((status & kStatusTooHigh) != 0)
        return kCalibrationTooHigh;
    if ((status & kStatusTooLow) != 0)
        return kCalibrationTooLow;
    return kCalibrationDone;
}

// While the run is going on (nullopt), a fixed string replaces %1. Only the first %1 is replaced,
// and a message without one is returned as loaded.
std::string CalibrationText(CalibrationKind kind, std::optional<int> result)
{
    std::string text = core::LoadString(KindMessage(kind));
    const std::string insert = core::LoadString(result ? ResultMessage(*result) : 10021);
    if (const size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, insert);
    return text;
}

CCalibrationWait::CCalibrationWait(
    ui::Host &host, COvrinaSx2Driver &driver, CalibrationKind kind, CalibrationTiming timing)
    : host_(host)
    , driver_(driver)
    , kind_(kind)
    , timing_(timing)
{
}

int CCalibrationWait::Run()
{
    // Reset so that a second Run on the same object starts from a clean state.
    result_ = kCalibrationDone;
    silent_ = false;
    linkError_ = 0;
    ui::Job job;
    job.caption = "Waiting ...";
    job.work = [this](ui::JobControl &control) {
        Watch(control);
        Finish();
    };
    // The pages belong to this thread: what the job's exchanges bring for them waits here.
    driver_.HoldPageUpdates();
    host_.RunJob(job);
    // Runs after RunJob has returned, on the caller's thread, before the result is handed back.
    driver_.ShowHeldPageUpdates();
    if (silent_)
        ReportSilence();
    return result_;
}

// Waits in slices of at most 20 ms; with a 500 ms poll that is about 25 sleeps, and each slice
// checks Cancel when wakeOnCancel is set.
void CCalibrationWait::Pause(ui::JobControl &control, bool wakeOnCancel) const
{
    const Clock::time_point until = Clock::now() + timing_.poll;
    while (Clock::now() < until) {
        if (wakeOnCancel && control.Cancelled())
            return;
        // Capped at the time left, so the last slice ends at the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(kCancelSlice, until - Clock::now()));
    }
}

void CCalibrationWait::Watch(ui::JobControl &control)
{
    control.Progress(-1, CalibrationText(kind_, std::nullopt));
    // A refused start still sends the abort and returns kCalibrationRefused; Finish then runs,
    // because silent_ stays false.
    if (!driver_.SendText(CalibrationCommand(kind_), false)) {
        driver_.AbortCalibration();
        result_ = kCalibrationRefused;
        return;
    }
    // Silence is counted from the start command, so a camera that never answers fails once
    // timing_.silence has passed.
    Clock::time_point lastAnswer = Clock::now();
    bool abortRefused = false;
    for (;;) {
        // A first Cancel wakes the wait at once; once the camera refused to stop, Cancel is
        // asked again at each tick while the run goes on.
        Pause(control, !abortRefused);
        if (control.Cancelled()) {
            // When the abort is refused, the run goes on and the next Pause sleeps its full
            // interval.
            if (driver_.AbortCalibration()) {
                result_ = kCalibrationCancelled;
                return;
            }
            abortRefused = true;
        }
        uint16_t status = 0;
        // A failed read keeps the link's error for the report and polls again. The limit is
        // measured by the clock, not by the number of reads, so slow time-outs reach it in fewer
        // reads.
        if (!driver_.GetCalibrationStatus(status)) {
            linkError_ = LinkError();
            if (Clock::now() - lastAnswer >= timing_.silence) {
                silent_ = true;
                result_ = kCalibrationFailed;
                return;
            }
            continue;
        }
        // Any answered read restarts the silence count.
        lastAnswer = Clock::now();
        if (const std::optional<int> result = StatusResult(status)) {
            result_ = *result;
            return;
        }
    }
}

uint32_t CCalibrationWait::LinkError() const
{
    return driver_.LastError(driver_.ProtocolHandle());
}

void CCalibrationWait::Finish()
{
    // The camera gave no status for the whole silence limit: each further command would only
    // hold the operator for its full time-out.
    if (silent_)
        return;
    // Also sent after a refused start or an accepted cancel; a silent camera is the one case that
    // skips it.
    driver_.SendText("!=8", false);
    if (kind_ == CalibrationKind::WhiteBalance)
        driver_.SendText("!=3", false);
}

void CCalibrationWait::ReportSilence() const
{
    // The note tells the terminal reader that the closing command was left out.
    ReportCalibrationSilence(driver_.Sink(), timing_.silence, linkError_, "(\"!=8\" not sent)");
}

} // namespace camvoy::families::ovrina_sx2
