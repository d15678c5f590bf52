/*
 * A Host for tests that runs everything synchronously. Each call records its arguments in public
 * fields and answers from queues the test fills, or with a default when a queue is empty. Modal
 * dialogs and sheets are handed to the test's script, and anything the script leaves open is
 * closed with kIdCancel. Timers are held in a map keyed by dialog address and timer id, and they
 * fire only through FireTimer. Posted messages wait until DeliverPosted. Jobs run on the test's
 * thread through a RecordingJobControl that writes into the job's record.
 */
#include "camvoy/ui/scripted_host.h"

namespace camvoy::ui {

int ScriptedHost::MessageBox(const std::string &text, const std::string &caption, uint32_t flags)
{
    messages.push_back({text, caption, flags});
    // When the queue is empty, the box's own default button answers, so a yes/no box gives kIdYes.
    if (answers.empty())
        return DefaultMessageBoxAnswer(flags);
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedHost::FileDialog(const FileDialogRequest &request)
{
    fileRequests.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int ScriptedHost::RunModal(Dialog &dialog)
{
    modalTemplates.push_back(dialog.TemplateId());
    // Reopen runs before Init so that a dialog reused for a second run starts un-ended.
    dialog.Reopen();
    dialog.Init();
    // If Init has already ended the dialog, the script is skipped.
    if (modalScript && !dialog.HasEnded())
        modalScript(dialog);
    if (!dialog.HasEnded())
        dialog.EndDialog(kIdCancel);
    return dialog.Result();
}

int ScriptedHost::RunSheet(PropertySheet &sheet)
{
    sheet.Reopen();
    // A sheet with pages but no active page gets its first page activated; this can still fail if
    // that page refuses.
    if (sheet.ActivePage() == nullptr && sheet.PageCount() > 0)
        sheet.SetActivePage(0);
    if (sheetScript && !sheet.HasEnded())
        sheetScript(sheet);
    if (!sheet.HasEnded())
        sheet.End(kIdCancel);
    return sheet.Result();
}

void ScriptedHost::SetTimer(Dialog &dialog, int timerId, unsigned milliseconds)
{
    // Setting the same dialog and id again replaces the interval.
    timers_[{&dialog, timerId}] = milliseconds;
}

void ScriptedHost::KillTimer(Dialog &dialog, int timerId)
{
    timers_.erase({&dialog, timerId});
}

void ScriptedHost::ForgetDialog(Dialog &dialog)
{
    // Removes every timer of the dialog; the tests rely on this so a destroyed dialog no longer
    // has timers.
    std::erase_if(timers_, [&dialog](const auto &entry) { return entry.first.first == &dialog; });
}

void ScriptedHost::BeginWaitCursor()
{
    ++waitDepth;
    ++waitCursors;
}

void ScriptedHost::EndWaitCursor()
{
    // Unbalanced End calls are ignored, so the depth never goes negative.
    if (waitDepth > 0)
        --waitDepth;
}

uint32_t ScriptedHost::ShellOpen(const std::string &target)
{
    opened.push_back(target);
    return shellResult;
}

void ScriptedHost::PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    posted.push_back({message, wParam, lParam});
}

namespace {

// Records every report and presses Cancel when the script says so.
class RecordingJobControl : public JobControl {
public:
    RecordingJobControl(ScriptedHost::RecordedJob &record, std::optional<unsigned> cancelAfter)
        : record_(record)
        , cancelAfter_(cancelAfter)
    {
    }
    void Progress(double fraction, const std::string &text) override
    {
        record_.reports.emplace_back(fraction, text);
        // For example, with cancelAfter 2, the second report sets cancelled, and the work sees it
        // through Cancelled on its next check.
        if (cancelAfter_ && record_.reports.size() >= *cancelAfter_)
            record_.cancelled = true;
    }
    bool Cancelled() const override { return record_.cancelled; }

private:
    ScriptedHost::RecordedJob &record_;
    std::optional<unsigned> cancelAfter_;
};

} // namespace

JobOutcome ScriptedHost::RunJob(const Job &job)
{
    // An optional compared with 0 is true only when it holds 0, so a threshold of 0 cancels the
    // job before any report and an unset threshold never cancels.
    jobs.push_back({job.caption, job.transferDialog, {}, cancelJobAfterReports == 0u});
    // Adding to the back of a deque keeps references to existing elements valid, so record
    // survives a nested RunJob started by the work.
    RecordedJob &record = jobs.back();
    RecordingJobControl control(record, cancelJobAfterReports);
    if (job.work)
        job.work(control);
    return record.cancelled ? JobOutcome::Cancelled : JobOutcome::Finished;
}

bool ScriptedHost::HasTimer(const Dialog &dialog, int timerId) const
{
    return timers_.contains({&dialog, timerId});
}

unsigned ScriptedHost::TimerInterval(const Dialog &dialog, int timerId) const
{
    auto it = timers_.find({&dialog, timerId});
    // Returns 0 when no such timer is set.
    return it == timers_.end() ? 0 : it->second;
}

bool ScriptedHost::FireTimer(Dialog &dialog, int timerId)
{
    if (!HasTimer(dialog, timerId))
        return false;
    // The dialog's handler may kill the timer or end the dialog, so callers loop on the return
    // value.
    dialog.UserTimer(timerId);
    return true;
}

size_t ScriptedHost::DeliverPosted()
{
    size_t count = 0;
    while (!posted.empty()) {
        // Each message is copied and removed before it is sent, so messages the handler posts are
        // delivered and counted in the same call.
        PostedMessage next = posted.front();
        posted.erase(posted.begin());
        SendToMainWindow(next.message, next.wParam, next.lParam);
        ++count;
    }
    return count;
}

} // namespace camvoy::ui
