// State shared by every port of the process: the last error and the time-outs last applied
// to a COM port. The time-outs are atomics, because ports may be used from several threads.
// The last error is kept per thread, as the system keeps its own: a call that failed on a
// handle closed under it by another thread must still read its own error, not the close's.
#pragma once

#include <atomic>
#include <cstdint>

namespace camvoy::portway {

class LibraryState {
public:
    uint32_t LastError() const { return lastError_; }
    void SetLastError(uint32_t error) { lastError_ = error; }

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
    static inline thread_local uint32_t lastError_ = 0;
    std::atomic<uint32_t> readTimeout_ {0};
    std::atomic<uint32_t> writeTimeout_ {0};
};

LibraryState &Library();

} // namespace camvoy::portway
