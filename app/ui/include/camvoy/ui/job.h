// Long work (connecting, block transfers, calibration builds, updates) runs as a job: on a
// worker thread, reporting progress, stopping when asked. The host runs it while the window
// stays responsive and shows the progress with a Cancel button.
//
// Threading rule: a job's work runs on another thread than the window's. It may call the
// camera libraries and touch its own data, never a dialog model or the host (those belong to
// the window's thread); it reports through JobControl only. Cancel is cooperative: the work
// checks Cancelled() between steps, and every port call it makes is bounded by its time-out.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace camvoy::ui {

// What the running work sees of its job.
class JobControl {
public:
    virtual ~JobControl() = default;
    // `fraction` from 0 to 1, or negative while the amount of work is unknown.
    virtual void Progress(double fraction, const std::string &text) = 0;
    virtual bool Cancelled() const = 0;
};

struct Job {
    // The progress dialog's caption; ignored with the transfer dialog.
    std::string caption;
    // The transfer dialog (template 160, "Transferring") instead of a plain progress dialog.
    bool transferDialog = false;
    std::function<void(JobControl &)> work;
};

enum class JobOutcome { Finished, Cancelled };

// The state a host shares between the window's thread and the worker.
class JobState : public JobControl {
public:
    struct Snapshot {
        double fraction = -1;
        std::string text;
        unsigned reports = 0; // how many times the work reported
    };

    void Progress(double fraction, const std::string &text) override;
    bool Cancelled() const override { return cancelled_.load(); }

    void Cancel() { cancelled_.store(true); }
    Snapshot Read() const;

private:
    std::atomic<bool> cancelled_ {false};
    mutable std::mutex mutex_;
    Snapshot snapshot_;
};

} // namespace camvoy::ui
