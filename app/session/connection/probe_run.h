// The probe loop of Connect on a thread of its own. The window's job waits for it, but Cancel
// must not wait for the port call of a silent camera (up to two seconds): the job returns at
// once and the run, left alone, closes whatever it opened when that call ends. The session
// keeps the run and joins it before the next Connect and when it goes.
#pragma once

#include "session/connection/probe_steps.h"

#include <condition_variable>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace camvoy::ui {
class JobControl;
}

namespace camvoy::session {

struct ProbeResult {
    enum class Kind { Found, NothingFound, Failed, Cancelled };
    Kind kind = Kind::Cancelled;
    // Found: the step that answered, its open handle and the camera's identification text.
    const ProbeStep *step = nullptr;
    int32_t handle = -1;
    IdentificationText identification {};
    // Failed: the code to show; NothingFound: the code of the last probe tried (1167 when no
    // probe ran), already in the program's numbering.
    uint32_t code = 0;
    // A camera answered with an identification at 9600 baud in pass 0.
    bool answered = false;
};

class ProbeRun {
public:
    // Starts the passes over `steps` whose bit is set in `detection`: pass 0 at 9600 baud,
    // pass 1 at the port's own rate.
    ProbeRun(const SC_PORTINFOW &port, uint32_t detection, std::span<const ProbeStep> steps);
    // Waits for the thread; a handle found after the run was abandoned is closed by then.
    ~ProbeRun();
    ProbeRun(const ProbeRun &) = delete;
    ProbeRun &operator=(const ProbeRun &) = delete;

    // Waits until the run ends, handing its progress to the job. When the job is cancelled
    // first the run is abandoned and the result is Cancelled.
    ProbeResult Await(ui::JobControl &job);

private:
    void Run();
    ProbeResult Probe();
    // False once the run is abandoned; otherwise records the text of the probe being tried.
    bool Announce(std::string text);

    const SC_PORTINFOW port_;
    const uint32_t detection_;
    const std::span<const ProbeStep> steps_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string status_;
    bool done_ = false;
    bool abandoned_ = false;
    ProbeResult result_;
    std::thread thread_; // last: starts once everything above is set
};

} // namespace camvoy::session
