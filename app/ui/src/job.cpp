/*
 * Keeps a job's latest progress under a mutex, with the fraction capped at 1 and a report count,
 * and Read returns a copy of it.
 */
#include "camvoy/ui/job.h"

namespace camvoy::ui {

void JobState::Progress(double fraction, const std::string &text)
{
    std::lock_guard lock(mutex_);
    snapshot_.fraction = fraction > 1 ? 1 : fraction;
    snapshot_.text = text;
    ++snapshot_.reports;
}

JobState::Snapshot JobState::Read() const
{
    std::lock_guard lock(mutex_);
    return snapshot_;
}

} // namespace camvoy::ui
