// Runs a job's work on a worker thread while the window's thread keeps handling events and
// shows the job's progress dialog.
#pragma once

#include "camvoy/ui/job.h"

class QWidget;

namespace camvoy::qt {

// The progress dialog appears only when the work takes longer than this, so a quick job
// does not flash a window.
inline constexpr int kJobDialogDelayMs = 300;

// The object name of the progress dialog, for tests that press its Cancel button.
inline constexpr const char *kJobDialogName = "camvoy-job-dialog";

ui::JobOutcome RunJobWithDialog(QWidget *parent, const ui::Job &job);

} // namespace camvoy::qt
