// The string table: every numbered message and text of the program, by its fixed number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::core {

// Well-known entries.
namespace str {
inline constexpr uint32_t kAboutMenu = 101;
inline constexpr uint32_t kVersionLine = 102;
inline constexpr uint32_t kNotice = 103;
inline constexpr uint32_t kContact = 104;
inline constexpr uint32_t kMailTo = 106;
inline constexpr uint32_t kHelpPattern = 107;
inline constexpr uint32_t kDefaultHelp = 108;
inline constexpr uint32_t kConnect = 10002;
inline constexpr uint32_t kDisconnect = 10003;
inline constexpr uint32_t kPartNumberTool = 10004;
inline constexpr uint32_t kConnectedTo = 10009;
inline constexpr uint32_t kDisconnected = 10010;
inline constexpr uint32_t kPortText = 10011;
inline constexpr uint32_t kTipConnect = 11001;
inline constexpr uint32_t kTipDisconnect = 11002;
inline constexpr uint32_t kTipDisconnectedPicture = 11003;
inline constexpr uint32_t kUnreferencedError = 13000;
inline constexpr uint32_t kNotConnected = 13002;
inline constexpr uint32_t kNoCamera = 13003;
inline constexpr uint32_t kDefaultCamera = 13004;
inline constexpr uint32_t kUnknownFamily = 13006;
inline constexpr uint32_t kNoDescription = 13013;
inline constexpr uint32_t kPowerCycle = 13017;
inline constexpr uint32_t kUnsavedSettings = 12002;
inline constexpr uint32_t kNoHelpFile = 13011;
} // namespace str

// The entry's text, or nullopt when the table has no such entry.
std::optional<std::string_view> FindString(uint32_t id);
// The entry's text, empty when the table has no such entry.
std::string LoadString(uint32_t id);
// Every number the table holds, ascending.
std::vector<uint32_t> StringIds();

} // namespace camvoy::core
