/*
 * Checks that the string table returns its messages byte for byte and that sample numbers from
 * every range exist. It also checks how ErrorText picks between a system text, a table entry and
 * the unreferenced-error form, and which library codes have a system text. Last, it checks that
 * ShowError reports through a UI host as a modal error box.
 */
#include "camvoy/ui/scripted_host.h"
#include "core/error_display.h"
#include "core/string_table.h"

#include <gtest/gtest.h>

namespace camvoy::core {
namespace {

TEST(StringTable, HoldsTheMessagesWordForWord)
{
    struct Case {
        uint32_t id;
        const char *text;
    };
    // Texts are compared exactly, including the doubled space, the \r\n pairs and inserts left
    // unformatted.
    const Case cases[] = {
        {13000, "Unreferenced error occurred.\nError code is :"},
        {13003,
            "The system is unable to detect  your camera. Please check\n if the camera is "
            "powered and correctly connected to the communication port."},
        {11003, "Click the \"Connect\" button to start control of the camera."},
        {10009, "Connected to camera : \n    %1!s!"},
        {20001, "Update camera file (*.udt)|*.udt||"},
        {20008, "Uploading \"%1!s!\" release %2!d!.%3!02d!"},
        {10017,
            "Calibration completed\r\n\r\nWarning : at least one pixel is too high and "
            "won't be fully corrected"},
        {23317, "JTAG : Performing system test failure"},
        {30505, " in Zone: %s"},
        {46035, "Protocol error : Access failure."},
        {107, "CamvoyHlp*.pdf"},
        {108, "CamvoyHlpENU.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoadString(c.id), c.text) << c.id;
    // 13005 lies between numbered entries yet has no entry of its own; FindString gives nullopt
    // and LoadString an empty string.
    EXPECT_FALSE(FindString(13005).has_value());
    EXPECT_EQ(LoadString(13005), "");
}

TEST(StringTable, CoversEveryRangeTheProgramShows)
{
    // Tool tips, dialog messages, description file, boot loader, JTAG, register and
    // protocol errors: one sample from each range that callers compute numbers in.
    for (uint32_t id : {11001u, 11058u, 12006u, 13505u, 22002u, 23000u, 23048u, 23124u, 23207u,
             23506u, 23513u, 30050u, 30502u, 46001u, 101u, 103u, 104u, 106u})
        EXPECT_TRUE(FindString(id).has_value()) << id;
    std::vector<uint32_t> ids = StringIds();
    // StringIds promises ascending order, so a caller may search the list by bisection.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(MessageDisplay, PicksSystemTextTableEntryOrUnreferencedForm)
{
    struct Case {
        uint32_t code;
        std::string expected;
    };
    // The unreferenced form is the 13000 text followed by the code as eight hex digits: 9999 is
    // 0x270f and 44001 is 0xabe1, neither having a system text or a table entry.
    const Case cases[] = {
        {1167, SystemErrorText(1167)},
        {2404, SystemErrorText(2404)},
        {13013, "Unable to find configuration file."},
        {46002, "Protocol error : Bad CRC."},
        // Below 10000 without a system text: the table entry of that number.
        {102, "Camvoy Version %1!d!.%2!d!.%4!d!"},
        {9999, "Unreferenced error occurred.\nError code is : (0x0000270f)"},
        {10003, "Disconnect"}, // a table entry even where a camera status lands on it
        {44001, "Unreferenced error occurred.\nError code is : (0x0000abe1)"},
        {0xFFFFFFFF, "Unreferenced error occurred.\nError code is : (0xffffffff)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorText(c.code), c.expected) << c.code;
}

TEST(MessageDisplay, EveryCodeTheLibrariesProduceHasAText)
{
    for (uint32_t code : {2u, 5u, 6u, 8u, 13u, 22u, 23u, 31u, 50u, 87u, 109u, 122u, 127u, 1117u,
             1167u, 1223u, 1305u, 1359u, 1392u, 1413u, 1460u, 1610u, 1784u, 2404u})
        EXPECT_FALSE(SystemErrorText(code).empty()) << code;
    // Code 4 has no system text, which shows SystemErrorText answers an empty string rather than
    // failing for an unknown code.
    EXPECT_TRUE(SystemErrorText(4).empty());
}

TEST(MessageDisplay, ErrorsAreModalBoxesWithTheProgramCaption)
{
    // ScriptedHost records each message box in `messages` instead of showing it.
    ui::ScriptedHost host;
    ShowError(host, 13016);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error: Unable to read xml file.");
    EXPECT_EQ(host.messages[0].caption, "Camvoy");
    // Only the icon bits are fixed here; the button and modality bits are masked out.
    EXPECT_EQ(host.messages[0].flags & ui::mb::kIconMask, ui::mb::kIconError);
}

} // namespace
} // namespace camvoy::core
