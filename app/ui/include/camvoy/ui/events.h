// Event codes in the style of window messages, so models read like the dialogs they replace.
#pragma once

#include <cstdint>

namespace camvoy::ui {

// Results of a dialog and answers of a message box.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Command codes (second argument of OnCommand).
namespace cmd {
inline constexpr int kClicked = 0; // button clicked
inline constexpr int kSelChange = 1; // list box or drop-down list selection changed
inline constexpr int kDoubleClick = 2; // list box item double-clicked
inline constexpr int kSetFocus = 0x100;
inline constexpr int kKillFocus = 0x200; // edit lost the focus
inline constexpr int kChange = 0x300; // edit text changed by the operator
} // namespace cmd

// Notification codes (second argument of OnNotify).
namespace notify {
inline constexpr int kClick = -2;
inline constexpr int kDoubleClick = -3;
inline constexpr int kItemChanged = -101; // list view row selected or its check box changed
inline constexpr int kTreeSelChanged = -451; // tree view selection changed
inline constexpr int kValueChanged = -800; // a composite value control changed its value
} // namespace notify

enum class ScrollCode {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
    EndScroll = 8,
};

// Window messages the program's parts send to the main window.
namespace msg {
inline constexpr uint32_t kUser = 0x400;
// A terminal request: lParam points to a terminal::TerminalRequest (see terminal_request.h).
inline constexpr uint32_t kTerminalRequest = 0x401;
inline constexpr uint32_t kRegisterChanged = 0x402; // register address, value
} // namespace msg

} // namespace camvoy::ui
