// One simulated camera on its serial line: the model, the line settings on both ends, the
// faults to commit and the log of commands received. Thread-safe: the transport feeds it
// while a test or the operator injects faults and reads the log. No I/O.
#pragma once

#include "camsim/fault.h"
#include "models/camera_model.h"
#include "models/reply_plan.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace camsim {

class SimulatedDevice {
public:
    // With realistic timing, replies are paced at the line's byte time and start only once
    // the command has had time to cross the line.
    SimulatedDevice(std::unique_ptr<CameraModel> model, bool realisticTiming);

    // Bytes the host wrote with its line settings; returns what goes back on the line, one
    // plan per reply.
    std::vector<ReplyPlan> Receive(std::string_view hostBytes, const LineSettings &host);

    void PowerCycle();
    void InjectFault(const Fault &fault);
    void ClearFaults();

    std::vector<std::string> Commands() const;
    void ClearCommands();

    LineSettings CameraLine() const;
    bool RealisticTiming() const { return realistic_; }

private:
    ReplyPlan Plan(std::string reply, const LineSettings &camera, const LineSettings &host);

    mutable std::mutex mutex_;
    std::unique_ptr<CameraModel> model_;
    bool realistic_;
    std::vector<Fault> faults_;
    std::vector<std::string> commands_;
};

} // namespace camsim
