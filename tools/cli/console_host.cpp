/*
 * Supplies the host services for a windowless run. Message boxes are recorded, printed unless
 * quiet, and answered Yes or No when the operator chose that and the box offers it, otherwise with
 * their default. File pickers, dialogs and sheets cancel at once. Posted window messages wait in a
 * queue until DeliverPosted sends them. RunJob runs the job's work on a worker thread while the
 * calling thread polls it and redraws a progress line, with a SIGINT handler installed for that
 * span that cancels the job.
 */
#include "console_host.h"

#include "camvoy/errors.h"
#include "camvoy/ui/events.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace camvoy::cli {

namespace {

// Also the polling period of RunJob, so a job that ends within 100 ms draws nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

// Ctrl+C during a job asks the job to stop; outside a job it ends the program as usual.
std::atomic<ui::JobState *> g_runningJob {nullptr};

extern "C" void OnInterrupt(int)
{
    // With no job running the process ends with status 130, the shell's code for a SIGINT death;
    // _exit is used because it may be called from a signal handler.
    if (ui::JobState *job = g_runningJob.load())
        job->Cancel();
    else
        _exit(130);
}

// Installs the Ctrl+C handler for the lifetime of one job.
class InterruptCancels {
public:
    explicit InterruptCancels(ui::JobState &job)
    {
        // The job is published before the handler is installed, so the handler never fires while a
        // job runs without finding it.
        g_runningJob.store(&job);
        struct sigaction action { };
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptCancels()
    {
        // The previous action is restored before the pointer is cleared.
        sigaction(SIGINT, &previous_, nullptr);
        g_runningJob.store(nullptr);
    }
    // Copying is removed because each copy's destructor would restore the previous action again.
    InterruptCancels(const InterruptCancels &) = delete;
    InterruptCancels &operator=(const InterruptCancels &) = delete;

private:
    struct sigaction previous_ { };
};

// "caption [#####.....]  42%  text" or, while the amount is unknown, a turning bar.
void DrawProgress(const ui::Job &job, const ui::JobState::Snapshot &progress, unsigned tick)
{
    std::string bar;
    // A negative fraction means the amount is unknown; the spinner steps one character per redraw.
    if (progress.fraction < 0) {
        static const char spinner[] = "|/-\\";
        bar = std::string(1, spinner[tick % 4]);
    } else {
        // For a fraction of 0.42, 12.6 truncates to 12 filled cells of 30, shown as 42%.
        const int filled = static_cast<int>(progress.fraction * kBarWidth);
        bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] "
            + std::to_string(static_cast<int>(progress.fraction * 100)) + "%";
    }
    const std::string caption = job.transferDialog ? "Transferring" : job.caption;
    // The carriage return and the erase-line escape make each draw overwrite the last.
    std::fprintf(stderr, "\r\033[K%s %s %s", caption.c_str(), bar.c_str(), progress.text.c_str());
    std::fflush(stderr);
}

} // namespace

ConsoleHost::ConsoleHost(Answer answer, bool quiet)
    : answer_(answer)
    , quiet_(quiet)
{
}

int ConsoleHost::MessageBox(const std::string &text, const std::string &, uint32_t flags)
{
    // Recorded even when quiet, so callers such as Connect can inspect the last message.
    shown_.push_back(text);
    if (!quiet_)
        std::fprintf(stderr, "%s\n", text.c_str());
    const std::vector<int> answers = ui::MessageBoxAnswers(flags);
    auto offers = [&answers](int id) {
        return std::find(answers.begin(), answers.end(), id) != answers.end();
    };
    if (answer_ == Answer::Yes && offers(ui::kIdYes))
        return ui::kIdYes;
    if (answer_ == Answer::No && offers(ui::kIdNo))
        return ui::kIdNo;
    return ui::DefaultMessageBoxAnswer(flags);
}

// Without a window there is nobody to pick a file or to click through a dialog.
std::optional<std::string> ConsoleHost::FileDialog(const ui::FileDialogRequest &)
{
    return std::nullopt;
}

int ConsoleHost::RunModal(ui::Dialog &)
{
    return ui::kIdCancel;
}

int ConsoleHost::RunSheet(ui::PropertySheet &)
{
    return ui::kIdCancel;
}

uint32_t ConsoleHost::ShellOpen(const std::string &)
{
    return support::kErrorNotSupported;
}

void ConsoleHost::PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    posted_.push_back({message, wParam, lParam});
}

void ConsoleHost::DeliverPosted()
{
    while (!posted_.empty()) {
        // The front is copied before popping, and the queue is checked again each round, so
        // messages posted while one is delivered are sent in the same call.
        const Posted next = posted_.front();
        posted_.pop_front();
        SendToMainWindow(next.message, next.wParam, next.lParam);
    }
}

ui::JobOutcome ConsoleHost::RunJob(const ui::Job &job)
{
    ui::JobState state;
    InterruptCancels interrupt(state);
    // The packaged task holds any exception the work throws; get rethrows it on this thread once
    // the worker has joined.
    std::packaged_task<void()> task([&job, &state] {
        if (job.work)
            job.work(state);
    });
    std::future<void> finished = task.get_future();
    std::thread worker(std::move(task));
    // Drawing only when standard error is a terminal keeps redirected output free of carriage
    // returns and escape codes.
    const bool drawing = !quiet_ && isatty(STDERR_FILENO) != 0;
    unsigned tick = 0;
    bool drawn = false;
    while (finished.wait_for(kRedrawInterval) != std::future_status::ready) {
        if (drawing) {
            DrawProgress(job, state.Read(), tick++);
            drawn = true;
        }
    }
    worker.join();
    finished.get();
    if (drawn)
        std::fprintf(stderr, "\r\033[K");
    // A job whose cancellation was asked counts as cancelled even when its work ran to the end.
    return state.Cancelled() ? ui::JobOutcome::Cancelled : ui::JobOutcome::Finished;
}

} // namespace camvoy::cli
