/*
 * Tests help file choice against real files in a per-test directory, the opening and error
 * reporting through a scripted host, and the mapping between language ids, abbreviations and
 * locale names. Each file-choice case rebuilds the directory from empty, so its result depends
 * only on that case's file list.
 */
#include "camvoy/shell/help.h"
#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace camvoy::shell {
namespace {

namespace fs = std::filesystem;

class HelpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name make the directory unique, so parallel or repeated runs do
        // not see each other's files; removing it first clears what an aborted run left.
        dir = fs::path(CAMVOY_BINARY_DIR) / "test-output"
            / ("help-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only the name matters to ChooseHelpFile; it does not read the contents.
    void Touch(const std::string &name) { std::ofstream(dir / name) << "%PDF"; }

    fs::path dir;
};

TEST_F(HelpFiles, ChoosesTheLanguageFileTheDefaultOrNothing)
{
    struct Case {
        std::vector<std::string> files;
        const char *language;
        HelpChoice::Kind kind;
        const char *chosen;
    };
    using K = HelpChoice::Kind;
    // In the fourth case FRA first appears in FRAX, followed by X rather than a dot, and the name
    // is not the default, so nothing is chosen; in the last case an empty code matches no language
    // file, leaving the default.
    const Case cases[] = {
        {{"CamvoyHlpENU.pdf", "CamvoyHlpFRA.pdf"}, "FRA", K::Language, "CamvoyHlpFRA.pdf"},
        {{"CamvoyHlpENU.pdf"}, "FRA", K::Default, "CamvoyHlpENU.pdf"},
        {{"CamvoyHlpFRAX.pdf", "CamvoyHlpENU.pdf"}, "FRA", K::Default, "CamvoyHlpENU.pdf"},
        {{"CamvoyHlpFRAX_FRA.pdf"}, "FRA", K::None, ""}, // only the first occurrence counts
        {{"camvoyhlpfra.PDF"}, "FRA", K::Language, "camvoyhlpfra.PDF"},
        {{"Manual_FRA.pdf", "CamvoyHlpFRA.txt"}, "FRA", K::None, ""},
        {{}, "FRA", K::None, ""},
        {{"CamvoyHlpENU.pdf"}, "ENU", K::Language, "CamvoyHlpENU.pdf"},
        {{"CamvoyHlpENU.pdf", "CamvoyHlpDEU.pdf"}, "", K::Default, "CamvoyHlpENU.pdf"},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const std::string &name : c.files)
            Touch(name);
        HelpChoice choice = ChooseHelpFile(dir.string(), c.language);
        EXPECT_EQ(choice.kind, c.kind) << c.language << " " << testing::PrintToString(c.files);
        EXPECT_EQ(choice.fileName, c.chosen) << testing::PrintToString(c.files);
    }
    // A directory that does not exist stops the scan at its first error.
    EXPECT_EQ(ChooseHelpFile((dir / "missing").string(), "FRA").kind, K::None);
}

TEST_F(HelpFiles, ShowHelpOpensTheFileOrExplains)
{
    ui::ScriptedHost host;
    // 1036 maps to FRA; with an empty directory nothing is opened and one error message is shown.
    ShowHelp(host, dir.string(), 1036);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error : No help file found");
    EXPECT_TRUE(host.opened.empty());

    Touch("CamvoyHlpENU.pdf");
    Touch("CamvoyHlpFRA.pdf");
    ShowHelp(host, dir.string(), 1036);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], dir.string() + "/CamvoyHlpFRA.pdf");

    // A nonzero shell result makes the open fail while it is still recorded, so the file appears
    // in opened and a second message follows.
    host.shellResult = 2; // the desktop could not open it
    ShowHelp(host, dir.string(), 1033);
    EXPECT_EQ(host.opened.back(), dir.string() + "/CamvoyHlpENU.pdf");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "The file or device cannot be found.");
}

TEST(Language, AbbreviationsAndLocaleNames)
{
    EXPECT_EQ(LanguageAbbreviation(1036), "FRA");
    EXPECT_EQ(LanguageAbbreviation(1033), "ENU");
    EXPECT_EQ(LanguageAbbreviation(3082), "ESN");
    EXPECT_EQ(LanguageAbbreviation(9999), "");
    // The tests run in the "C" locale, whose language is English.
    EXPECT_EQ(LanguageAbbreviation(kSystemDefaultLanguage), "ENU");

    struct Case {
        const char *locale;
        uint32_t id;
    };
    const Case cases[]
        = {{"fr_FR.UTF-8", 1036}, {"fr_CA.UTF-8", 3084}, {"pt_BR", 1046}, {"pt_PT.UTF-8", 2070},
            {"de_DE@euro", 1031}, {"C", 1033}, {"POSIX", 1033}, {"", 1033}, {"xx_YY", 1033}};
    for (const Case &c : cases)
        EXPECT_EQ(LanguageOfLocaleName(c.locale), c.id) << c.locale;
}

} // namespace
} // namespace camvoy::shell
