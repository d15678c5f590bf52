#include "job_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

namespace camvoy::qt {

namespace {

constexpr auto kRepaintInterval = std::chrono::milliseconds(15);
constexpr int kProgressSteps = 1000;

const char *const kTransferCaption = "Transferring";

void ShowProgress(QProgressDialog &dialog, const ui::JobState::Snapshot &progress)
{
    if (progress.fraction < 0) {
        dialog.setRange(0, 0); // busy: the amount of work is not known
    } else {
        dialog.setRange(0, kProgressSteps);
        dialog.setValue(static_cast<int>(progress.fraction * kProgressSteps));
    }
    dialog.setLabelText(QString::fromStdString(progress.text));
}

} // namespace

ui::JobOutcome RunJobWithDialog(QWidget *parent, const ui::Job &job)
{
    ui::JobState state;
    std::packaged_task<void()> task([&job, &state] {
        if (job.work)
            job.work(state);
    });
    std::future<void> finished = task.get_future();
    std::thread worker(std::move(task));

    QProgressDialog dialog(parent);
    dialog.setObjectName(kJobDialogName);
    dialog.setWindowTitle(
        QString::fromStdString(job.transferDialog ? kTransferCaption : job.caption));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(INT_MAX); // shown by the loop below, not by Qt's guess
    dialog.setMinimumWidth(360);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&state, &dialog] {
        state.Cancel();
        // The button is inside its own click here: disable it, never delete it.
        if (auto *button = dialog.findChild<QPushButton *>())
            button->setEnabled(false);
        dialog.setLabelText(QStringLiteral("Cancelling..."));
    });

    // Until the dialog is up, input waits in the queue as it would behind a busy window;
    // once it is up, the dialog's modality keeps the other windows out.
    QElapsedTimer elapsed;
    elapsed.start();
    unsigned shownReports = 0;
    while (finished.wait_for(kRepaintInterval) != std::future_status::ready) {
        if (!dialog.isVisible() && elapsed.elapsed() >= kJobDialogDelayMs)
            dialog.show();
        const ui::JobState::Snapshot progress = state.Read();
        if (progress.reports != shownReports && !state.Cancelled()) {
            shownReports = progress.reports;
            ShowProgress(dialog, progress);
        }
        QCoreApplication::processEvents(
            dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    finished.get();
    return state.Cancelled() ? ui::JobOutcome::Cancelled : ui::JobOutcome::Finished;
}

} // namespace camvoy::qt
