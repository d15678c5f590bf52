// Look-up-table text files of the PYRAL Look up table page: the index check, clamping of
// values above the table's top, short files, and a save that reads back the same.
#include "core/error_numbers.h"
#include "families/pyral/lut_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace camvoy::families::pyral {
namespace {

// Builds count lines of "index<tab>value", with the index counting from 0 and the same value on
// every line.
std::string Lines(size_t count, uint32_t value)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += std::to_string(i) + "\t" + std::to_string(value) + "\n";
    return text;
}

TEST(LutTable, ParsesLinesOfIndexAndValue)
{
    struct Case {
        const char *name;
        std::string text;
        uint32_t result;
        uint32_t entry3; // entry 3 afterwards (the identity had 3)
        uint32_t entry6;
    };
    // Reset gives the identity table, which is why entries 3 and 6 read 3 and 6 when untouched.
    // Parsing stops at the first bad line and keeps what came before it. A short file leaves the
    // rest of the table as it was. A clamp warning on one line is replaced by the corrupt-file
    // error from a later line.
    const Case cases[] = {
        {"whole file", Lines(4096, 7), 0, 7, 7},
        {"CR LF and blanks", "0 1\r\n1  2\r\n2\t3\r\n3 \t 9\r\n", 0, 9, 6},
        {"short file keeps the rest", Lines(4, 8), 0, 8, 6},
        {"wrong index stops", Lines(5, 2) + "6\t2\n6\t2\n", core::kErrorFileCorrupt, 2, 6},
        {"no value", "0 1\n1\n", core::kErrorFileCorrupt, 3, 6},
        {"negative value", "0 -1\n", core::kErrorFileCorrupt, 3, 6},
        {"clamped", "0 0\n1 1\n2 2\n3 5000\n", kLutValuesClamped, 4095, 6},
        {"huge value clamped", "0 0\n1 1\n2 2\n3 99999999999999999999999\n", kLutValuesClamped,
            4095, 6},
        {"a later 1392 replaces the warning", "0 5000\n2 1\n", core::kErrorFileCorrupt, 3, 6},
        {"line too long", "0 1" + std::string(200, ' ') + "\n", core::kErrorFileCorrupt, 3, 6},
        {"empty", "", 0, 3, 6},
    };
    for (const Case &c : cases) {
        CLutTable table;
        table.Reset(4096);
        EXPECT_EQ(table.Parse(c.text), c.result) << c.name;
        EXPECT_EQ(table.Entries()[3], c.entry3) << c.name;
        EXPECT_EQ(table.Entries()[6], c.entry6) << c.name;
    }
}

TEST(LutTable, ReadsAtMostItsOwnLength)
{
    CLutTable table;
    table.Reset(4);
    // Reset(4) limits parsing to four lines. Extra lines, including one that is not a table line,
    // are ignored, and the result is 0.
    EXPECT_EQ(table.Parse(Lines(4, 1) + "4 1\nnot a table line\n"), 0u);
    EXPECT_EQ(table.Entries(), (std::vector<uint32_t> {1, 1, 1, 1}));
}

TEST(LutTable, SavedFileLoadsBackTheSame)
{
    const auto path = std::filesystem::temp_directory_path() / "camvoy-lut-round-trip.txt";
    CLutTable table;
    table.Reset(16);
    // Reverses the identity table, so entry i becomes 15 − i.
    for (uint32_t &entry : table.Entries())
        entry = 15 - entry;
    ASSERT_EQ(table.Save(path.string()), 0u);
    CLutTable loaded;
    loaded.Reset(16);
    EXPECT_EQ(loaded.Load(path.string()), 0u);
    EXPECT_EQ(loaded.Entries(), table.Entries());
    // Save writes "index<tab>value" lines. Once the file is removed, Load returns
    // kErrorFileNotFound.
    EXPECT_EQ(table.Text().substr(0, 10), "0\t15\n1\t14\n");
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.Load(path.string()), core::kErrorFileNotFound);
}

} // namespace
} // namespace camvoy::families::pyral
