/*
 * Sits between a transport and a CameraModel. Receive passes the host's bytes through Retime,
 * using the host's settings and the model's line, before the model sees them. It logs the commands
 * the model marks, and turns each reply into a ReplyPlan through Plan, which applies the injected
 * faults and passes each piece through Retime back toward the host's settings. Every public method
 * takes mutex_, and Plan runs under Receive's lock. A fault with a nonzero reply count expires
 * after that many replies; a count of zero keeps it until ClearFaults.
 */
#include "models/simulated_device.h"

#include <algorithm>

namespace camsim {
namespace {

// The log keeps the most recent commands only, so a long session does not grow without end.
constexpr size_t kLoggedCommands = 10000;

// Faults that change a reply's content belong to the model, which knows its reply format;
// the device itself only drops, delays, splits and prefixes replies.
bool Spoils(const Fault &fault)
{
    return fault.kind != FaultKind::Silence && fault.kind != FaultKind::StaleBytes
        && fault.kind != FaultKind::SplitReply && fault.kind != FaultKind::Delay;
}

// pieces is clamped to between 1 and the byte count, and boundaries come from integer division: 10
// bytes in 3 pieces end at 3, 6 and 10, giving pieces of 3, 3 and 4 bytes. An empty string gives
// one empty part.
std::vector<std::string> Split(const std::string &bytes, uint32_t pieces)
{
    pieces
        = std::clamp<uint32_t>(pieces, 1, static_cast<uint32_t>(std::max<size_t>(bytes.size(), 1)));
    std::vector<std::string> parts;
    size_t start = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        const size_t end = bytes.size() * (i + 1) / pieces;
        parts.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return parts;
}

} // namespace

SimulatedDevice::SimulatedDevice(std::unique_ptr<CameraModel> model, bool realisticTiming)
    : model_(std::move(model))
    , realistic_(realisticTiming)
{
}

std::vector<ReplyPlan> SimulatedDevice::Receive(
    std::string_view hostBytes, const LineSettings &host)
{
    std::lock_guard lock(mutex_);
    const std::string decoded = Retime(hostBytes, host, model_->Line());
    std::vector<ReplyPlan> plans;
    for (auto &exchange : model_->Receive(decoded)) {
        // When the log is full, the oldest command is removed before the new one is added, keeping
        // kLoggedCommands entries.
        if (exchange.logged && commands_.size() == kLoggedCommands) {
            commands_.erase(commands_.begin());
        }
        if (exchange.logged) {
            commands_.push_back(exchange.command);
        }
        // Each exchange carries its own camera line, so a reply is timed at the settings in force
        // when it was produced.
        ReplyPlan plan = Plan(std::move(exchange.reply), exchange.line, host);
        if (!plan.empty()) {
            plans.push_back(std::move(plan));
        }
    }
    // Only the first reply waits out the command's own time on the line; PtyServer queues later
    // plans behind the earlier ones anyway.
    if (realistic_ && !plans.empty()) {
        plans.front().front().pause += WireTime(host, hostBytes.size());
    }
    return plans;
}

ReplyPlan SimulatedDevice::Plan(
    std::string reply, const LineSettings &camera, const LineSettings &host)
{
    // An empty reply returns before the fault loop, so it neither meets faults nor uses up their
    // counts.
    if (reply.empty()) {
        return {};
    }
    bool silent = false;
    std::string stale;
    uint32_t pieces = 1;
    std::chrono::microseconds piecePause {0};
    std::chrono::microseconds delay {0};
    // Content faults go to the model in injection order. Stale bytes accumulate and delays add up.
    // For SplitReply the last one injected decides the pieces and the pause.
    for (auto &fault : faults_) {
        if (Spoils(fault)) {
            reply = model_->Spoil(std::move(reply), fault);
        } else if (fault.kind == FaultKind::Silence) {
            silent = true;
        } else if (fault.kind == FaultKind::StaleBytes) {
            stale += fault.bytes;
        } else if (fault.kind == FaultKind::SplitReply) {
            pieces = fault.pieces;
            piecePause = std::chrono::milliseconds(fault.pauseMs);
        } else if (fault.kind == FaultKind::Delay) {
            delay += std::chrono::milliseconds(fault.pauseMs);
        }
    }
    // Runs for every non-empty reply, silenced ones included. A fault with replies 2 survives the
    // first reply and is removed after the second.
    std::erase_if(faults_, [](Fault &fault) { return fault.replies != 0 && --fault.replies == 0; });
    if (silent) {
        return {};
    }
    ReplyPlan plan;
    // Stale bytes are prefixed before splitting, so a piece may hold both stale and reply bytes.
    for (auto &part : Split(stale + reply, pieces)) {
        ReplyChunk chunk;
        // The delay comes only before the first piece; later pieces wait piecePause after the
        // previous one ends.
        chunk.pause = plan.empty() ? delay : piecePause;
        chunk.wireTime = realistic_ ? WireTime(camera, part.size()) : std::chrono::microseconds(0);
        chunk.bytes = Retime(part, camera, host);
        plan.push_back(std::move(chunk));
    }
    return plan;
}

void SimulatedDevice::PowerCycle()
{
    std::lock_guard lock(mutex_);
    model_->PowerCycle();
}

void SimulatedDevice::InjectFault(const Fault &fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void SimulatedDevice::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<std::string> SimulatedDevice::Commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

void SimulatedDevice::ClearCommands()
{
    std::lock_guard lock(mutex_);
    commands_.clear();
}

LineSettings SimulatedDevice::CameraLine() const
{
    std::lock_guard lock(mutex_);
    return model_->Line();
}

} // namespace camsim
