// The texts an ASCII camera answers: version words and state lines.
#include "families/common/camera_texts.h"
#include "families/common/command_code.h"

#include <gtest/gtest.h>

namespace camvoy::families {
namespace {

TEST(VersionWords, FieldsAndTheirEnd)
{
    const struct {
        const char *answer;
        const char *text;
    } cases[] = {
        {"04100110-0C200220", " #1 1:1.01 #2 2:2.03"},
        // i bits 4-7, M bits 8-19, m bits 20-25, p bits 26-31, all at their largest
        {"FFEFFEF0", " #15 4094:62.63"},
        {"000FFF50", " #5 : n.a."},
        {"FFFFFFF0", " #15 : n.a."},
        {"04100110-00000000-0C200220", " #1 1:1.01"}, // 0 ends the list
        {"04100110-XYZ-0C200220", " #1 1:1.01"}, // so does a field without a number
        {"04100110-", " #1 1:1.01"},
        {"04100110-1FFFFFFFF", " #1 1:1.01"}, // beyond 32 bits is no version word
        {"", ""},
        {"n.a.", ""},
        {"0", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatVersionWords(c.answer), c.text) << c.answer;
}

TEST(AnswerLines, SplitAtCarriageReturnsAndLineFeeds)
{
    EXPECT_EQ(SplitAnswerLines("E=0\rG=100\r\nO=-3\n"),
        (std::vector<std::string_view> {"E=0", "G=100", "O=-3"}));
    EXPECT_TRUE(SplitAnswerLines("").empty());
    EXPECT_TRUE(SplitAnswerLines("\r\r").empty());
}

TEST(CameraText, EightBitTextThatIsNoUtf8IsKeptByteForByte)
{
    EXPECT_EQ(WidenCameraText("G=1\r\xc2\xb5s"), u"G=1\r\u00b5s");
    EXPECT_EQ(WidenCameraText("\xb5s"), u"\u00b5s");
}

TEST(CommandCodes, PackFirstCharacterLowest)
{
    EXPECT_EQ(CommandCode("G").Value(), 0x47u);
    EXPECT_EQ(CommandCode("ga1").Value(), 0x316167u);
    EXPECT_EQ(CommandCode("-C").Value(), 0x432Du);
    EXPECT_EQ(CommandCode("CRR").Text(), "CRR");
    EXPECT_EQ(CommandCode("abcd").Text(), "abcd");
    EXPECT_EQ(CommandCode("abcde"), CommandCode("abcd"));
    // The tables order codes by their number, not their text.
    EXPECT_LT(CommandCode("ZA"), CommandCode("AB"));
}

} // namespace
} // namespace camvoy::families
