// Whole-file reads and crash-safe whole-file writes for the settings file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace camvoy::session {

// nullopt when the file cannot be read; `error` says why (no_such_file_or_directory when it
// does not exist).
std::optional<std::string> ReadWholeFile(const std::filesystem::path &file, std::error_code &error);

// Writes a temporary file next to the target, flushes it to the disk and renames it over the
// target, so a reader sees either the old or the new content, never a part. The folder is
// created when missing. False (with the target untouched) on any failure.
bool WriteFileAtomically(
    const std::filesystem::path &file, std::string_view content, std::error_code &error);

} // namespace camvoy::session
