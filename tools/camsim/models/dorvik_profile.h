// The description of one simulated DORVIK camera, read from a small text profile.
//
// The first directive is "protocol dorvik"; then one directive per line, words separated by
// blanks, "#" at the start of a line for comments. Numbers are decimal or "0x" hexadecimal.
//   model N              the two-digit model number (reply byte 1 of item 0xBA)
//   sensor N             reply byte 0 of item 0xBC: bits 0-1 sensor size (0 1024 pixels,
//                        1 2048, 2 4096, 3 512), bit 4 Camera Link interface
//   serial TEXT          the serial text of item 0xBB, at most 10 characters (NUL-padded)
//   versions L1 L2 MCU   the version bytes of items 0xC0, 0xC1 and 0xC2
//   echo on|off          echo data blocks and expect the host's echo of long replies, as a
//                        camera behind a Camera Link serial port does
//   baud RATE            the camera's line rate (9600 when not given)
//   value CMD VALUE      factory value of setting CMD (0xC0 to 0xFF)
#pragma once

#include "models/ascii_profile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camsim {

struct DorvikProfile {
    static constexpr uint8_t kFirstSetting = 0xC0;
    static constexpr size_t kSettings = 64; // 0xC0 to 0xFF: the 64 pairs of the state
    static constexpr size_t kSerialLength = 10;

    uint8_t model = 7;
    uint8_t sensor = 0x11;
    std::string serial = "DV21450037";
    uint8_t logic1 = 25;
    uint8_t logic2 = 130;
    uint8_t mcu = 201;
    bool echo = false;
    uint32_t baud = 9600;
    std::array<uint8_t, kSettings> factory {};

    // Pixels of the sensor the sensor byte names.
    uint32_t SensorWidth() const;
};

// True for profile text whose first directive is "protocol dorvik".
bool IsDorvikProfile(std::string_view text);

// nullopt with `error` filled for a malformed profile.
std::optional<DorvikProfile> ParseDorvikProfile(std::string_view text, ProfileError *error);

// The factory settings of a camera no profile changed: mid-range gains, offsets at 0.
std::array<uint8_t, DorvikProfile::kSettings> DefaultDorvikSettings();

} // namespace camsim
