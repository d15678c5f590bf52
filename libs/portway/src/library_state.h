// State shared by every port of the process: the last error and the time-outs last applied
// to a COM port. Atomics, because the protocol libraries may be driven from more than one
// thread even though each port is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstdint>

namespace camvoy::portway {

class LibraryState {
public:
    uint32_t LastError() const { return lastError_.load(); }
    void SetLastError(uint32_t error) { lastError_.store(error); }

    uint32_t ReadTimeout() const { return readTimeout_.load(); }
    uint32_t WriteTimeout() const { return writeTimeout_.load(); }
    void RememberReadTimeout(uint32_t ms) { readTimeout_.store(ms); }
    void RememberWriteTimeout(uint32_t ms) { writeTimeout_.store(ms); }
    void ResetTimeouts()
    {
        readTimeout_.store(0);
        writeTimeout_.store(0);
    }

private:
    std::atomic<uint32_t> lastError_ {0};
    std::atomic<uint32_t> readTimeout_ {0};
    std::atomic<uint32_t> writeTimeout_ {0};
};

LibraryState &Library();

} // namespace camvoy::portway
