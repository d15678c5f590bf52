/*
 * Plays the camera on the master side of a pseudo-terminal. A background thread polls the master
 * every 20 ms and gathers bytes up to each carriage return as one command. It records that command
 * and writes back the next queued reply, if there is one. Reply and Commands share the queue and
 * the record with that thread under one mutex, while Send writes straight to the master. The
 * destructor sets the stop flag and joins the thread before closing the master.
 */
#include "scripted_peer.h"

#include "camvoy/text.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

ScriptedPeer::ScriptedPeer()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slaveName_ = ptsname(master_);
    // Keep the master raw too, so replies pass unchanged.
    termios tio {};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
    thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer()
{
    stop_ = true;
    thread_.join();
    close(master_);
}

SC_PORTINFOW ScriptedPeer::Port() const
{
    SC_PORTINFOW port {};
    port.size = sizeof port;
    port.type = SC_TYPE_COM;
    // For "/dev/pts/3" this keeps "pts/3".
    const std::string name = slaveName_.substr(5); // after "/dev/"
    camvoy::support::CopyToFixed(port.name, 64, *camvoy::support::Utf8ToUtf16(name));
    camvoy::support::CopyToFixed(port.path, 260, *camvoy::support::Utf8ToUtf16(slaveName_));
    port.baud = 9600;
    port.dataBits = 8;
    return port;
}

void ScriptedPeer::Reply(std::string bytes)
{
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(bytes));
}

void ScriptedPeer::Send(const std::string &bytes)
{
    (void)!write(master_, bytes.data(), bytes.size());
}

std::vector<std::string> ScriptedPeer::Commands()
{
    std::lock_guard lock(mutex_);
    return commands_;
}

void ScriptedPeer::Serve()
{
    std::string pending;
    while (!stop_) {
        pollfd pfd {master_, POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN))
            continue; // POLLHUP while the slave is closed: wait for the next open
        char byte = 0;
        if (read(master_, &byte, 1) != 1)
            continue;
        if (byte != '\r') {
            pending += byte;
            continue;
        }
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            commands_.push_back(pending);
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
            }
        }
        pending.clear();
        // When the queue is empty, or the queued reply is an empty string, nothing is written and
        // the command goes unanswered, which the silence tests rely on.
        if (!reply.empty())
            Send(reply);
    }
}
