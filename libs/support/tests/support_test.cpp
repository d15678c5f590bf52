/*
 * Unit tests for the handle table, text conversion, errno translation and deadlines. Each case
 * aims at an edge the code is built around: handles 0 and -1, the wrap of the handle counter, an
 * array with no terminator, surrogate pairs, malformed UTF-8, an errno the switch does not list,
 * and a deadline that has passed.
 */
#include "camvoy/clock.h"
#include "camvoy/errors.h"
#include "camvoy/handle_table.h"
#include "camvoy/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

using namespace camvoy::support;

TEST(HandleTable, HandsOutDistinctHandlesAndNeverZeroOrMinusOne)
{
    HandleTable<int> table;
    // Insert takes a shared_ptr, so the unique_ptr is converted and the table becomes an owner.
    const int32_t a = table.Insert(std::make_unique<int>(1));
    const int32_t b = table.Insert(std::make_unique<int>(2));
    EXPECT_NE(a, b);
    for (int32_t h : {a, b}) {
        EXPECT_NE(h, 0);
        EXPECT_NE(h, -1);
    }
    EXPECT_EQ(*table.Find(b), 2);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);
}

TEST(HandleTable, RemovedHandleIsStaleAndNotReusedAtOnce)
{
    HandleTable<int> table;
    const int32_t a = table.Insert(std::make_unique<int>(7));
    // The lease is taken before Remove, as a call already inside the object would hold it.
    auto lease = table.Find(a);
    auto object = table.Remove(a);
    ASSERT_NE(object, nullptr);
    // After this reset the lease is the only owner left, and it alone keeps the value alive.
    object.reset();
    // A call that found the object before its removal still holds it.
    EXPECT_EQ(*lease, 7);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(table.Remove(a), nullptr);
    // The counter has moved past a, so a new object gets a different handle.
    EXPECT_NE(table.Insert(std::make_unique<int>(8)), a);
}

TEST(HandleTable, WrapsAroundPastTheLargestHandleSkippingLiveOnes)
{
    HandleTable<int> table;
    const int32_t first = table.Insert(std::make_unique<int>(1)); // 1 stays alive
    // 1 was taken first. With the counter at the largest handle, the next Insert takes it and the
    // counter wraps to 1, which is still live and skipped, so the third Insert gets 2.
    table.SetNextForTesting(0x7fffffff);
    EXPECT_EQ(table.Insert(std::make_unique<int>(2)), 0x7fffffff);
    const int32_t wrapped = table.Insert(std::make_unique<int>(3));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(wrapped, 2);
}

TEST(Text, BoundedLengthNeverReadsPastTheArray)
{
    // The 'x' past the terminator at index 2 is never read.
    const char16_t terminated[4] = {u'a', u'b', 0, u'x'};
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(BoundedLength(terminated, 4), 2u);
    EXPECT_EQ(BoundedLength(unterminated, 3), std::nullopt);
    EXPECT_EQ(BoundedLength(static_cast<const char16_t *>(nullptr), 3), std::nullopt);
    const char narrow[2] = {'a', 'b'};
    EXPECT_EQ(BoundedLength(narrow, 2), std::nullopt);
}

TEST(Text, ConvertsBothWaysIncludingSurrogatePairs)
{
    struct Case {
        std::u16string wide;
        std::string narrow;
    };
    const Case cases[] = {
        {u"", ""}, {u"ttyUSB0", "ttyUSB0"}, {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        {u"\u20ac", "\xe2\x82\xac"}, {u"\U0001F4F7", "\xf0\x9f\x93\xb7"}, // a pair: D83D DCF7
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.narrow);
        EXPECT_EQ(Utf8ToUtf16(c.narrow), c.wide);
    }
}

TEST(Text, RejectsMalformedInput)
{
    const std::u16string badWide[] = {
        std::u16string(1, char16_t(0xD83D)), // lone high surrogate at the end
        std::u16string({char16_t(0xD83D), u'a'}), // high surrogate then a letter
        std::u16string(1, char16_t(0xDCF7)), // lone low surrogate
    };
    for (const auto &w : badWide)
        EXPECT_EQ(Utf16ToUtf8(w), std::nullopt);

    const std::string badNarrow[] = {
        "\xc3", // truncated
        "\xe2\x82", // truncated in the middle of a sequence
        "\xc0\xaf", // overlong
        "\xed\xa0\x80", // encoded surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\x80", // stray continuation byte
        "\xff",
    };
    for (const auto &n : badNarrow)
        EXPECT_EQ(Utf8ToUtf16(n), std::nullopt) << n.size();
}

TEST(Text, CopyToFixedRefusesTextsThatDoNotFit)
{
    char16_t target[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(CopyToFixed(target, 4, u"abc"));
    EXPECT_EQ(std::u16string(target), u"abc");
    EXPECT_FALSE(CopyToFixed(target, 4, u"abcd"));
    EXPECT_EQ(target[0], 0);
    char narrow[2];
    // Capacity 0 is refused before the array is touched.
    EXPECT_FALSE(CopyToFixed(narrow, 0, "a"));
}

TEST(Errors, TranslatesErrnoToSystemCodes)
{
    // The right-hand values are the codes ErrorFromErrno's constants must equal; 12345 is not in
    // its switch and falls to the default.
    const std::pair<int, uint32_t> cases[] = {
        {0, 0},
        {ENOENT, 2},
        {EACCES, 5},
        {EPERM, 5},
        {EBADF, 6},
        {ENOMEM, 8},
        {EINVAL, 87},
        {EBUSY, 2404},
        {ETIMEDOUT, 1460},
        {ENXIO, 1167},
        {ENODEV, 1167},
        {EIO, 1117},
        {EOPNOTSUPP, 50},
        {12345, 31},
    };
    for (const auto &[e, code] : cases)
        EXPECT_EQ(ErrorFromErrno(e), code) << "errno " << e;
}

TEST(Clock, DeadlinePassesAndIsMonotonic)
{
    const uint64_t start = MonotonicMs();
    Deadline d(20);
    EXPECT_FALSE(d.Passed());
    // Some time may already have passed, so the remainder may be below 20.
    EXPECT_LE(d.RemainingMs(), 20u);
    // 25 ms leaves a margin of 5 ms past the 20 ms deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(d.Passed());
    EXPECT_EQ(d.RemainingMs(), 0u);
    EXPECT_GE(MonotonicMs(), start + 20);
}
