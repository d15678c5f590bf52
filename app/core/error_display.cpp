/*
 * Turns an error code into text and shows it in a modal box. ErrorText tries the small system
 * table for codes below kFirstStringCode, then the string table, then a generic text with the code
 * appended in hexadecimal. The Show functions all pass through ShowMessage, so every box carries
 * kAppCaption.
 */
#include "core/error_display.h"

#include "core/error_numbers.h"
#include "core/string_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace camvoy::core {
namespace {

// One row of kSystemTexts. Rows must stay in ascending code order because SystemErrorText searches
// them by binary search, and nothing in this file checks that order.
struct SystemText {
    uint32_t code;
    const char *text;
};

// The codes that the libraries and the program produce, in their system's numbering.
constexpr SystemText kSystemTexts[] = {
    {0, "The operation completed successfully."},
    {2, "The file or device cannot be found."},
    {3, "The path cannot be found."},
    {5, "Access is denied."},
    {6, "The handle is not valid."},
    {8, "Not enough memory is available."},
    {13, "The data is not valid."},
    {22, "The device does not recognise the command."},
    {23, "Data error: the check of the transferred data failed."},
    {31, "A device attached to the system does not work."},
    {32, "The file is in use by another program."},
    {50, "The request is not supported."},
    {80, "The file already exists."},
    {87, "A parameter is not valid."},
    {109, "The connection has been closed."},
    {112, "There is not enough space on the disk."},
    {122, "The data area is too small."},
    {127, "The requested function or setting is not available."},
    {183, "The file already exists."},
    {1117, "Input/output error on the device."},
    {1155, "No program is set up to open this file."},
    {1167, "The device is not connected."},
    {1223, "The operation was cancelled by the user."},
    {1305, "The revision level is unknown."},
    {1359, "An internal error occurred."},
    {1392, "The file is corrupted and cannot be read."},
    {1413, "The index is not valid."},
    {1460, "The operation timed out."},
    {1610, "The configuration data is corrupt."},
    {1784, "The data does not fit the target area."},
    {2404, "The device is in use by another program."},
};

} // namespace

std::string SystemErrorText(uint32_t code)
{
    const SystemText *end = std::end(kSystemTexts);
    // lower_bound yields the first row whose code is not below the key. For code 4 that is the row
    // of 5, so the equality test below turns the miss into an empty string.
    const SystemText *it = std::lower_bound(std::begin(kSystemTexts), end, code,
        [](const SystemText &entry, uint32_t key) { return entry.code < key; });
    return it != end && it->code == code ? it->text : std::string();
}

std::string ErrorText(uint32_t code)
{
    // Code 40 has no system text and falls through to the string table. Code 10002 skips the
    // system table and yields "Connect".
    if (code < kFirstStringCode) {
        std::string text = SystemErrorText(code);
        if (!text.empty())
            return text;
    }
    if (std::optional<std::string_view> entry = FindString(code))
        return std::string(*entry);
    // Neither table knows the code, so 99999 gets " (0x0001869f)" appended. That is at most 15
    // characters plus the terminator, well inside the 32-byte buffer.
    std::string prefix = LoadString(str::kUnreferencedError);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " (0x%08x)", code);
    return prefix + buffer;
}

int ShowMessage(ui::Host &host, const std::string &text, uint32_t flags)
{
    return host.MessageBox(text, kAppCaption, flags);
}

int ShowStringMessage(ui::Host &host, uint32_t id, uint32_t flags)
{
    return ShowMessage(host, LoadString(id), flags);
}

void ShowError(ui::Host &host, uint32_t code)
{
    ShowMessage(host, ErrorText(code), ui::mb::kOk | ui::mb::kIconError);
}

} // namespace camvoy::core
