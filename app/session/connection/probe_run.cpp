/*
 * Runs the probe passes on a worker thread so that the connecting job can wait without blocking on
 * a silent port. The constructor starts the thread. Run calls Probe, which tries each enabled step
 * at 9600 baud and then at the configured rate, and publishes the result with done_ under mutex_.
 * Await polls status_ and done_ through the condition variable and forwards progress texts. Cancel
 * sets abandoned_: Announce then stops the next step, and Run closes a found handle. The
 * destructor sets abandoned_ and joins.
 */
#include "session/connection/probe_run.h"

#include "core/error_numbers.h"

#include "camvoy/ui/job.h"

#include <chrono>

namespace camvoy::session {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string ProbeText(const ProbeStep &step, int pass, uint32_t baud)
{
    return std::string(step.name) + " probe at " + std::to_string(baud) + " baud (pass "
        + std::to_string(pass + 1) + " of 2)";
}

} // namespace

ProbeRun::ProbeRun(const SC_PORTINFOW &port, uint32_t detection, std::span<const ProbeStep> steps)
    : port_(port)
    , detection_(detection)
    , steps_(steps)
    , thread_([this] { Run(); })
{
}

ProbeRun::~ProbeRun()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    // The join waits for any port call still in progress, which can take the full identification
    // timeout.
    thread_.join();
}

void ProbeRun::Run()
{
    ProbeResult result = Probe();
    std::lock_guard lock(mutex_);
    // Await already gave up, so nobody will read this handle; it is closed and cleared before
    // being stored.
    if (abandoned_ && result.kind == ProbeResult::Kind::Found) {
        result.step->close(result.handle); // nobody will take it over
        result.handle = -1;
    }
    result_ = result;
    done_ = true;
    changed_.notify_all();
}

bool ProbeRun::Announce(std::string text)
{
    std::lock_guard lock(mutex_);
    status_ = std::move(text);
    changed_.notify_all();
    return !abandoned_;
}

ProbeResult ProbeRun::Probe()
{
    const uint32_t configuredBaud = port_.baud;
    SC_PORTINFOW port = port_;
    ProbeResult result;
    result.kind = ProbeResult::Kind::NothingFound;
    // Example: with the configured rate at 57600 and ASCII enabled, pass 0 at 9600 gets an
    // identification, hands the camera over, and breaks. Pass 1 at 57600 then opens ASCII and
    // returns Found. With the configured rate at 9600, pass 0 returns Found at once.
    for (int pass = 0; pass < 2; ++pass) {
        port.baud = pass == 0 ? kProbeBaud : configuredBaud;
        bool probed = false;
        for (const ProbeStep &step : steps_) {
            if ((detection_ & step.detect) == 0)
                continue;
            if (!Announce(ProbeText(step, pass, port.baud)))
                return {};
            probed = true;
            result.identification.fill('\0');
            const ProbeOutcome outcome = step.open(port, result.identification);
            result.code = core::CameraCode(outcome.code, step.errorBase);
            if (outcome.code != 0) {
                if (result.code == core::kErrorDeviceNotConnected)
                    continue; // nothing answered: the next protocol may
                result.kind = ProbeResult::Kind::Failed;
                return result;
            }
            result.step = &step;
            result.handle = outcome.handle;
            // In pass 1 any successful open is Found, with or without identification text.
            if (pass == 1) {
                result.kind = ProbeResult::Kind::Found;
                return result;
            }
            // A DORVIK camera gives no text, so it never sets answered by itself and is always
            // handed over for pass 1.
            result.answered = result.answered || result.identification[0] != '\0';
            if (result.answered && configuredBaud == kProbeBaud) {
                result.kind = ProbeResult::Kind::Found; // it already speaks the configured rate
                return result;
            }
            step.handOver(outcome.handle, configuredBaud);
            result.step = nullptr;
            result.handle = -1;
            break; // pass 0 ends with the first camera that answered
        }
        // A pass in which detection enabled no step reports not connected.
        if (!probed)
            result.code = core::kErrorDeviceNotConnected;
    }
    return result;
}

ProbeResult ProbeRun::Await(ui::JobControl &job)
{
    std::unique_lock lock(mutex_);
    std::string shown;
    while (!done_) {
        if (job.Cancelled()) {
            abandoned_ = true;
            // A default ProbeResult has the Cancelled kind.
            return {};
        }
        if (status_ != shown) {
            shown = status_;
            // The lock is dropped during Progress so that the probe thread's Announce is not held
            // up by the job's window work; continue re-checks done_ and Cancel before any wait.
            lock.unlock();
            job.Progress(-1, shown);
            lock.lock();
            continue;
        }
        // The timed wait limits to 20 ms how long a Cancel goes unnoticed when the thread
        // announces nothing.
        changed_.wait_for(lock, kPollInterval);
    }
    return result_;
}

} // namespace camvoy::session
