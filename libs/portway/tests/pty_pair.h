// A pseudo-terminal pair for the tests: the test plays the camera on the master side while
// the library opens the slave device like any serial port.
#pragma once

#include "portway.h"

#include <string>
#include <string_view>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool Ok() const { return master_ >= 0; }
    int Master() const { return master_; }
    // The slave relative to /dev ("pts/3") and its full path.
    const std::string &Name() const { return name_; }
    const std::string &Path() const { return path_; }

    void Send(std::string_view bytes);
    // What the library wrote, up to `count` bytes or until `timeoutMs` pass.
    std::string Receive(size_t count, int timeoutMs = 2000);
    // The peer goes away: the slave side is hung up.
    void CloseMaster();

private:
    int master_ = -1;
    std::string name_;
    std::string path_;
};

// A COM descriptor for the pair's slave.
SC_PORTINFOA ComInfo(const PtyPair &pty, uint32_t baud = 9600);
