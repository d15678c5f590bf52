/*
 * Tests CCameraDescription on files under CAMVOY_TEST_DATA and on inline texts. It covers a full
 * file's contents, what each load mode reads, file and position errors, and a parameterised table
 * of texts with the expected code in filter mode and in full mode. It also covers the pattern
 * matcher and the keyword look-up. Root wraps children in a named CameraType root, so each case
 * writes only what it varies.
 */
#include "description/camera_description.h"
#include "description/description_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace camvoy::description {
namespace {

const std::string kData = CAMVOY_TEST_DATA;

std::string Root(const std::string &children)
{
    return "<CameraType Name=\"OVRINA_X2\">" + children + "</CameraType>";
}

TEST(CameraDescription, LoadsEveryPartOfAFullFile)
{
    CCameraDescription description;
    ASSERT_EQ(description.LoadDescription(kData + "/full.xml", DESC_LOAD_ALL), 0u);
    // The checks come after Close and show that the loaded content does not depend on the mapping.
    description.Close();

    EXPECT_EQ(description.Name(), "OVRINA_X2");
    EXPECT_EQ(
        description.CameraPatterns(), (std::vector<std::string> {"OX2-2048*A", "OX2-4096**"}));
    ASSERT_NE(description.GetParam("WaitBetweenChar"), nullptr);
    EXPECT_EQ(*description.GetParam("WaitBetweenChar"), "3");
    // full.xml gives Baud more than once, and the later value replaces the earlier one.
    EXPECT_EQ(*description.GetParam("Baud"), "19200"); // a repeated name replaces
    EXPECT_EQ(description.GetParam("waitbetweenchar"), nullptr);
    ASSERT_NE(description.GetAlias("Gain"), nullptr);
    EXPECT_EQ(*description.GetAlias("Gain"), "Amplification");

    const auto &controls = description.Controls();
    ASSERT_EQ(controls.size(), 5u); // the unknown keyword is skipped

    const CControlDescription &gain = controls[0];
    EXPECT_EQ(gain.id, DescId::GAIN);
    EXPECT_EQ(gain.PosX, 10);
    EXPECT_EQ(gain.PosY, 20);
    ASSERT_EQ(gain.Kind(), DescKind::Range);
    EXPECT_EQ(gain.Range()->Min, 0);
    EXPECT_EQ(gain.Range()->Max, 255);
    EXPECT_EQ(gain.Range()->Step, 1);
    EXPECT_EQ(gain.Range()->ValMin, 0.0f);
    EXPECT_EQ(gain.Range()->ValMax, 255.0f);
    EXPECT_FALSE(gain.Range()->hasFormulas);

    const CControlDescription &offset = controls[1]; // tag written in lower case
    EXPECT_EQ(offset.id, DescId::OFFSET);
    EXPECT_EQ(offset.PosX, 7);
    EXPECT_EQ(offset.PosY, -1);
    const CValueRange *range = offset.Range();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Step, 2);
    // ValMin equals Min because only ValMax is given.
    EXPECT_EQ(range->ValMin, -128.0f); // ValMax given, ValMin defaults to Min
    EXPECT_EQ(range->ValMax, 50.0f);
    EXPECT_TRUE(range->hasFormulas);
    EXPECT_EQ(range->FromRegister, "reg * 0.5");
    EXPECT_EQ(range->ToRegister, "ctrl * 2");
    EXPECT_EQ(range->Unit, "dB");

    const CControlDescription &mode = controls[2];
    EXPECT_EQ(mode.id, DescId::OUTPUT_MODE);
    ASSERT_EQ(mode.Kind(), DescKind::ItemList);
    const auto &items = mode.Items()->items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "8 bits");
    // The third item has no Val, so it takes 5 + 1.
    EXPECT_EQ(items[0].value, 1);
    EXPECT_EQ(items[1].value, 5);
    EXPECT_EQ(items[2].value, 6);

    const CControlDescription &save = controls[3];
    EXPECT_EQ(save.id, DescId::SAVE_BANK);
    EXPECT_EQ(save.Kind(), DescKind::None);
    int32_t num = 0;
    // A keyword with neither range nor list still keeps its raw attributes for look-ups.
    EXPECT_EQ(save.GetIntAttribute("Num", num), 0u);
    EXPECT_EQ(num, 4);
    std::string modeText;
    EXPECT_EQ(save.GetTextAttribute("Mode", modeText), 0u);
    EXPECT_EQ(modeText, "1");

    EXPECT_EQ(controls[4].id, DescId::BINING);
    EXPECT_FALSE(controls[4].attributes.has_value());
}

TEST(CameraDescription, ModesReadOnlyTheirParts)
{
    CCameraDescription description;
    // Filter mode still reads Param and Alias, which either bit enables, but no controls.
    ASSERT_EQ(description.LoadDescription(kData + "/full.xml", DESC_LOAD_FILTERS), 0u);
    EXPECT_EQ(description.CameraPatterns().size(), 2u);
    EXPECT_TRUE(description.Controls().empty());
    EXPECT_NE(description.GetParam("Baud"), nullptr);

    ASSERT_EQ(description.LoadDescription(kData + "/full.xml", DESC_LOAD_CONTROLS), 0u);
    EXPECT_TRUE(description.CameraPatterns().empty()); // cleared before each load
    EXPECT_EQ(description.Controls().size(), 5u);
    EXPECT_NE(description.GetAlias("Gain"), nullptr);
}

TEST(CameraDescription, FileErrors)
{
    CCameraDescription description;
    EXPECT_EQ(description.LoadDescription(kData + "/empty.xml", DESC_LOAD_ALL), 0u);
    EXPECT_TRUE(description.Name().empty());
    EXPECT_EQ(description.LoadDescription(kData + "/missing.xml", DESC_LOAD_ALL), 2u);
    EXPECT_EQ(description.LoadDescription(kData + "/config", DESC_LOAD_ALL), 5u);
    // Closing twice must do nothing the second time.
    description.Close();
    description.Close();

    std::string text = "\n  <?xml version=\"1.0\"?>";
    EXPECT_EQ(description.LoadText(text, DESC_LOAD_ALL), 13501u);
    TextPosition at = PositionOf(text, description.ErrorOffset());
    EXPECT_EQ(at.line, 2u);
    EXPECT_EQ(at.column, 4u); // the character where a tag name should start
    EXPECT_EQ(description.LoadDescription(kData + "/declaration.xml", DESC_LOAD_ALL), 13501u);
}

struct LoadCase {
    const char *label;
    std::string text;
    uint32_t filtersCode; // result in filter mode
    uint32_t fullCode; // result with DESC_LOAD_ALL
};

// Names each parameterised case by its label in test output.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.label;
}

class LoadResult : public testing::TestWithParam<LoadCase> { };

TEST_P(LoadResult, MatchesTheRules)
{
    const LoadCase &c = GetParam();
    CCameraDescription description;
    // The same object loads twice, which also shows that each load starts from cleared content.
    EXPECT_EQ(description.LoadText(c.text, DESC_LOAD_FILTERS), c.filtersCode);
    EXPECT_EQ(description.LoadText(c.text, DESC_LOAD_ALL), c.fullCode);
}

const std::string kGainRange = "<range Min=\"0\" Max=\"10\">";

// These texts give the same code in both modes. The closing tag must match the opening tag's case,
// and a skipped register map is never scanned, so its unclosed Zone does no harm.
const LoadCase kDocument[] = {
    LoadCase {"empty", "", 0, 0},
    LoadCase {"blanks", " \t\r\n ", 0, 0},
    LoadCase {"not an element", "hello", 0, 0},
    LoadCase {"declaration", "<?xml version=\"1.0\"?>" + Root(""), 13501, 13501},
    LoadCase {"comment", "<!-- x -->" + Root(""), 13501, 13501},
    LoadCase {"root without content", "<CameraType Name=\"X\"/>", 13501, 13501},
    LoadCase {"root of another name", "<Camera Name=\"X\"><a/></Camera>", 13501, 13501},
    LoadCase {"root without attributes", "<CameraType><a/></CameraType>", 1, 1},
    LoadCase {
        "closing tag in other case", "<CameraType Name=\"X\"><a/></cameratype>", 13504, 13504},
    LoadCase {"no closing tag", "<CameraType Name=\"X\"><a/>", 13504, 13504},
    LoadCase {"tag never ends", "<CameraType Name=\"X", 13504, 13504},
    LoadCase {"slash inside a tag", "<CameraType Name=\"a/b\"><a/></CameraType>", 13501, 13501},
    LoadCase {"unclosed quote", "<CameraType Name=\"X><a/></CameraType>", 13501, 13501},
    LoadCase {"lone angle bracket", "<", 13501, 13501},
    LoadCase {"bad child tag", Root("<1a/>"), 13501, 13501},
    LoadCase {"unclosed child", Root("<x>"), 13504, 13504},
    LoadCase {"param without attributes", Root("<Param/>"), 13505, 13505},
    LoadCase {"param name at the end", Root("<Param Val=\"1\" Name/>"), 13505, 13505},
    LoadCase {"register map skipped", Root("<Registers><Zone x=\"1\"></Registers>"), 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Document, LoadResult, testing::ValuesIn(kDocument));

// Filter mode skips IHM without scanning its content, so malformed controls show only in full
// mode. The exception is the last case, where IHM itself is never closed and fails at root level
// in both modes.
const LoadCase kControls[] = {
    LoadCase {"unknown keyword", Root("<IHM><FOO><bad/></FOO></IHM>"), 0, 0},
    LoadCase {"keyword without detail", Root("<IHM><GAIN>text</GAIN></IHM>"), 0, 0},
    LoadCase {
        "first child neither range nor list", Root("<IHM><GAIN><foo/></GAIN></IHM>"), 0, 13502},
    LoadCase {"range without Max", Root("<IHM><GAIN><range Min=\"0\"/></GAIN></IHM>"), 0, 13505},
    LoadCase {"range without attributes", Root("<IHM><GAIN><range/></GAIN></IHM>"), 0, 13505},
    LoadCase {"wrong element after range",
        Root("<IHM><GAIN>" + kGainRange + "</range><Step/></GAIN></IHM>"), 0, 13502},
    LoadCase {"FromRegister without reg",
        Root("<IHM><GAIN><range Min=\"0\" Max=\"1\"/><FromRegister>x*2</FromRegister>"
             "<ToRegister>ctrl</ToRegister><Unit>V</Unit></GAIN></IHM>"),
        0, 13502},
    LoadCase {"ToRegister without ctrl",
        Root("<IHM><GAIN><range Min=\"0\" Max=\"1\"/><FromRegister>reg</FromRegister>"
             "<ToRegister>c</ToRegister><Unit>V</Unit></GAIN></IHM>"),
        0, 13502},
    LoadCase {"formulas without Unit",
        Root("<IHM><GAIN><range Min=\"0\" Max=\"1\"/><FromRegister>reg</FromRegister>"
             "<ToRegister>ctrl</ToRegister></GAIN></IHM>"),
        0, 13502},
    LoadCase {"Unit alone",
        Root("<IHM><GAIN><range Min=\"0\" Max=\"1\"/><Unit>V</Unit></GAIN></IHM>"), 0, 13502},
    LoadCase {"item list with another element",
        Root("<IHM><GAIN><ItemList><Item>a</Item><Other/></ItemList></GAIN></IHM>"), 0, 13502},
    LoadCase {"unclosed keyword", Root("<IHM><GAIN></IHM>"), 0, 13504},
    LoadCase {"IHM without its closing tag", Root("<IHM><GAIN/>"), 13504, 13504},
};
INSTANTIATE_TEST_SUITE_P(Controls, LoadResult, testing::ValuesIn(kControls));

TEST(CameraDescription, TextBetweenElementsEndsTheSequence)
{
    CCameraDescription description;
    // The first " stray " ends the filter sequence, so B is dropped. The second ends the root
    // sequence, so the Param is never read.
    std::string text = Root("<CamerasFilters><Camera>A</Camera> stray <Camera>B</Camera>"
                            "</CamerasFilters> stray <Param Name=\"P\" Val=\"1\"/>");
    ASSERT_EQ(description.LoadText(text, DESC_LOAD_ALL), 0u);
    EXPECT_EQ(description.CameraPatterns(), std::vector<std::string> {"A"});
    EXPECT_EQ(description.GetParam("P"), nullptr);
}

TEST(CameraDescription, CameraPatternsAreTrimmed)
{
    CCameraDescription description;
    // Blank-only and empty Camera contents are dropped, Other is ignored, and a lower-case camera
    // tag counts.
    std::string text = Root("<CamerasFilters><Camera>  AB-1\r\n</Camera><Camera> \t\r\n</Camera>"
                            "<Camera></Camera><Other>X</Other><camera>\tcd *</camera>"
                            "</CamerasFilters>");
    ASSERT_EQ(description.LoadText(text, DESC_LOAD_FILTERS), 0u);
    EXPECT_EQ(description.CameraPatterns(), (std::vector<std::string> {"AB-1", "cd *"}));
}

TEST(CameraDescription, RangeAttributesAndFormulas)
{
    CCameraDescription description;
    // "Min" inside "ValMin" is not the Min attribute; names of the formulas in any case.
    std::string text = Root("<IHM><SHUTTER><range ValMin=\"5\" Min=\"1\" Max=\"9\" step=\"3\"/>"
                            "<FromRegister>REG / 2</FromRegister><ToRegister>Ctrl*2</ToRegister>"
                            "<Unit/></SHUTTER></IHM>");
    // "step" in lower case is still read as Step, and ValMax falls back to Max (9).
    ASSERT_EQ(description.LoadText(text, DESC_LOAD_ALL), 0u);
    const CValueRange *range = description.Controls().at(0).Range();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Min, 1);
    EXPECT_EQ(range->Max, 9);
    EXPECT_EQ(range->ValMin, 5.0f);
    EXPECT_EQ(range->ValMax, 9.0f);
    EXPECT_EQ(range->Step, 3);
    EXPECT_TRUE(range->hasFormulas);
    EXPECT_EQ(range->Unit, "");
}

TEST(CameraDescription, FailedLoadKeepsEarlierEntries)
{
    CCameraDescription description;
    // GAIN is added, OFFSET's range has no attributes and fails with 13505, and CLAMP is never
    // reached.
    std::string text = Root("<IHM><GAIN/><OFFSET><range/></OFFSET><CLAMP/></IHM>");
    EXPECT_EQ(description.LoadText(text, DESC_LOAD_ALL), 13505u);
    ASSERT_EQ(description.Controls().size(), 1u);
    EXPECT_EQ(description.Controls()[0].id, DescId::GAIN);
    EXPECT_EQ(text.substr(description.ErrorOffset(), 6), "<range");
}

// "*" stands for exactly one character of any kind. Everything else compares with exact case and
// exact length.
TEST(CameraFilterMatch, StarStandsForExactlyOneCharacter)
{
    struct Case {
        const char *pattern;
        const char *name;
        bool match;
    };
    const Case cases[] = {
        {"OX2-**A", "OX2-12A", true},
        {"OX2-**A", "OX2-ZZA", true},
        {"OX2-**A", "OX2-1A", false},
        {"OX2-**A", "OX2-123A", false},
        {"OX2-**A", "ox2-12a", false},
        {"OX2-**A", "OX2-12A ", false},
        {"ABC", "ABC", true},
        {"*", "", false},
        {"A*", "A", false},
        {"", "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CameraFilterMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(Keywords, LookUpWithoutCaseAndWithExactLength)
{
    struct Case {
        const char *tag;
        DescId id;
    };
    // Several spellings map to one id, while BINNING and BINING are distinct ids.
    const Case cases[] = {
        {"GAIN", DescId::GAIN},
        {"gain", DescId::GAIN},
        {"GAINS", DescId::None},
        {"GAI", DescId::None},
        {"SAVE_CFG", DescId::SAVE_BANK},
        {"RESTORE_CFG", DescId::RESTORE_BANK},
        {"DEFAULT", DescId::RESTORE_DEFAULT},
        {"Restore_Def_Cfg", DescId::RESTORE_DEFAULT},
        {"BINNING", DescId::BINNING},
        {"BINING", DescId::BINING},
        {"TEST_IMAGE", DescId::TEST_IMAGE},
        {"", DescId::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LookupKeyword(c.tag), c.id) << c.tag;
}

} // namespace
} // namespace camvoy::description
