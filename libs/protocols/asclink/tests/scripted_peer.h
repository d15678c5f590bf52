// A camera stand-in on the far side of a pseudo-terminal that answers each command (text up
// to a carriage return) with the next reply of a script, byte for byte.
#pragma once

#include "portway.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();

    // The descriptor of the slave side, as the program would open it (9600 8N1).
    SC_PORTINFOW Port() const;
    // Queues the reply to the next command; with no reply queued the peer stays silent.
    void Reply(std::string bytes);
    // Writes bytes at once, unasked (stale input).
    void Send(const std::string &bytes);
    // Commands received so far, without their carriage returns.
    std::vector<std::string> Commands();

private:
    void Serve();

    int master_ = -1;
    std::string slaveName_;
    std::atomic<bool> stop_ {false};
    std::mutex mutex_;
    std::deque<std::string> replies_;
    std::vector<std::string> commands_;
    std::thread thread_;
};
