// Crash-safe replacement of a whole file: the new content goes into a temporary file in the
// target's folder (the same file system, so the rename is one step), is synced to the disk
// and only then renamed over the target. A reader sees the old file or the new one, never a
// part of either.
//
// A target that is a symbolic link keeps its link: the file the link names is replaced. The
// replaced file's mode is kept; a new file gets the mode asked for, less the umask.
//
// Results are 0 or an errno value; callers translate them into their own error model.
#pragma once

#include "camvoy/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace camvoy::support {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    // Removes a temporary file that was not finished; a finished one that could not be
    // renamed stays (see Replace).
    ~AtomicFile();

    // Creates the temporary file exclusively in the target's folder ("." for a bare name).
    // `tempName` is its name pattern, six 'X' followed by an optional suffix
    // ("~UdtXXXXXX.tmp"); empty means the target's own name followed by ".XXXXXX".
    int Create(const std::string &target, std::string_view tempName = {});

    // Writes at an offset of the temporary file (files may be written out of order).
    int WriteAt(uint64_t offset, const void *data, size_t length);

    // Sets the mode, syncs and closes the temporary file.
    int Finish(mode_t newFileMode);
    // Renames the finished file over the target and syncs the folder. On failure the
    // temporary file stays beside the target (its content is whole) until Discard.
    int Replace();
    // Removes the temporary file, finished or not.
    void Discard();

    // The file that will be replaced (the link's target for a symbolic link).
    const std::string &TargetPath() const { return target_; }
    const std::string &TemporaryPath() const { return temp_; }

private:
    UniqueFd fd_;
    std::string target_;
    std::string temp_;
    bool finished_ = false;
};

} // namespace camvoy::support
