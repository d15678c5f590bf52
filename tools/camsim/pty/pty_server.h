// Serves a simulated camera on a pseudo-terminal from a thread of its own. The host opens
// the slave device like any serial port; the camera reads the host's line settings from the
// shared terminal settings, so a wrong baud rate reaches it as garbage.
#pragma once

#include "models/line.h"
#include "models/simulated_device.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace camsim {

class PtyServer {
public:
    // nullptr with `error` filled when no pseudo-terminal could be set up.
    static std::unique_ptr<PtyServer> Start(SimulatedDevice &device, std::string *error);

    ~PtyServer(); // stops the thread and closes the pseudo-terminal
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // The slave device the host opens, such as "/dev/pts/3".
    const std::string &DevicePath() const { return path_; }

    // The line settings the host configured last.
    LineSettings HostLine() const;

    // Bytes the line could not take (nobody reading and the terminal's buffer full).
    uint64_t DroppedBytes() const { return dropped_.load(); }

private:
    PtyServer(SimulatedDevice &device, int master, int slave, int wakeRead, int wakeWrite,
        std::string path);
    void Run();

    SimulatedDevice &device_;
    int master_;
    int slave_; // held open so the line survives the host closing and reopening it
    int wakeRead_;
    int wakeWrite_;
    std::string path_;
    std::atomic<bool> stopping_ {false};
    std::atomic<uint64_t> dropped_ {0};
    std::thread thread_;
};

} // namespace camsim
