/*
 * Checks the settings text format, recovery from damaged files, and the atomic file writer. Values
 * are written as "dword:" with eight hexadecimal digits or as quoted text with escapes, and
 * parsing the formatted store must give it back unchanged. Parsing drops only entries it cannot
 * read and treats section and value names without regard to case. Atomic writes are checked in
 * forked children with a file size limit, which stands for a full disk or a crash partway through
 * the write, and the old file must survive either case.
 */
#include "session/settings/atomic_file.h"
#include "session/settings/settings_format.h"
#include "session/settings/settings_store.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace camvoy::session;

TEST(SettingsFormat, ValuesAreWrittenReadably)
{
    // 9600 is 0x2580, padded to eight lowercase digits.
    EXPECT_EQ(FormatSettingValue(SettingValue {9600u}), "dword:00002580");
    // All 32 bits are written unsigned, with no sign.
    EXPECT_EQ(FormatSettingValue(SettingValue {0xFFFFFF9Cu}), "dword:ffffff9c");
    EXPECT_EQ(FormatSettingValue(SettingValue {std::string("ttyUSB0")}), "\"ttyUSB0\"");
    EXPECT_EQ(FormatSettingValue(SettingValue {std::string("a\"b\\c\nd")}), "\"a\\\"b\\\\c\\nd\"");
}

TEST(SettingsFormat, AnyTextRoundTrips)
{
    // Edge cases: empty text, an embedded NUL (explicit length 10, since the literal alone would
    // stop at it), control bytes, valid and invalid UTF-8, and texts that look like the file's own
    // syntax.
    const std::string texts[] = {
        "",
        "ttyUSB0",
        "say \"hi\"",
        "C:\\path\\",
        "two\nlines\r\n",
        "tab\there",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f",
        "caf\xc3\xa9 \xe2\x82\xac",
        "\xff\xfe not UTF-8",
        "\"",
        "\\",
        "=dword:00000001",
        "[Section]",
    };
    for (const auto &text : texts) {
        // A fresh store for each text, so only one entry is ever formatted.
        SettingsStore store;
        store.Set("Preferences", "LastKitstore", text);
        std::string file = FormatSettings(store);
        // Exactly two newlines, the section header and one value line, so no text may spill onto
        // further lines, whatever bytes it holds.
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << file;
        EXPECT_EQ(ParseSettings(file).GetText("Preferences", "LastKitstore"), text) << file;
    }
}

TEST(SettingsFormat, DamagedFileLosesOnlyWhatCannotBeRead)
{
    std::error_code error;
    auto content = ReadWholeFile(CAMVOY_TEST_DATA "/damaged.conf", error);
    ASSERT_TRUE(content) << error.message();
    SettingsStore store = ParseSettings(*content);

    // A case with no expected value means the entry must be missing from the store.
    struct {
        const char *section;
        const char *name;
        std::optional<SettingValue> expected;
    } const cases[] = {
        {"Port", "Type", 2u},
        {"Port", "Name", std::string("clsersim:0")},
        {"Port", "BaudRate", std::nullopt}, // not hexadecimal
        {"Port", "Data", std::nullopt}, // nine digits
        {"Port", "Parity", 2u},
        {"Port", "CLDll", std::nullopt}, // no closing quote
        {"Port", "StopBits", std::nullopt}, // no type
        {"Port", "CLNum", 1u}, // blanks around "=" are fine
        {"Port", "Language", std::nullopt}, // under a broken header...
        {"Preferences", "Language", std::nullopt},
        {"Preferences", "ShowHT", 1u},
        {"Preferences", "LastKitstore", std::nullopt}, // unknown escape
        {"Preferences", "HT_X", 0xFFFFFF9Cu},
        {"Preferences", "InitPosX", std::string("12")},
        {"Preferences", "Binary", std::nullopt},
        {"Preferences", "CameraDetection", 2u},
    };
    for (const auto &c : cases) {
        const SettingValue *value = store.Find(c.section, c.name);
        // A missing entry is turned into an empty optional so found and missing entries compare
        // alike.
        EXPECT_EQ(value ? std::optional<SettingValue>(*value) : std::nullopt, c.expected)
            << c.section << "/" << c.name;
    }
    // A section whose header cannot be read is not created at all.
    EXPECT_FALSE(store.HasSection("Broken"));
    // What survived is written back in a form that reads the same.
    EXPECT_EQ(ParseSettings(FormatSettings(store)), store);
}

TEST(SettingsFormat, WindowsLineEndsCommentsAndCase)
{
    // CRLF line ends and ";" comment lines are accepted; "[port]" and "[Port]" merge into one
    // section.
    SettingsStore store = ParseSettings("; comment\r\n[port]\r\nbaudrate=DWORD:0001C200\r\n"
                                        "[Port]\r\nName=\"ttyS1\"\r\n");
    ASSERT_EQ(store.Sections().size(), 1u);
    // The type keyword is read without regard to case; 0x1C200 is 115200.
    EXPECT_EQ(store.GetDword("Port", "BaudRate"), 115200u);
    EXPECT_EQ(store.GetText("PORT", "NAME"), "ttyS1");
    // A value of the other type is not read as this one.
    EXPECT_EQ(store.GetText("Port", "BaudRate"), std::nullopt);
    EXPECT_EQ(store.GetDword("Port", "Name"), std::nullopt);

    // Replacing keeps the spelling already stored; deleting matches any case.
    store.Set("Port", "BAUDRATE", 9600u);
    EXPECT_EQ(FormatSettings(store), "[port]\nbaudrate=dword:00002580\nName=\"ttyS1\"\n");
    store.Delete("PORT", "name");
    EXPECT_EQ(store.Find("Port", "Name"), nullptr);
}

// The target lies in a "sub" folder that does not exist yet, so the first write must create it.
class AtomicWrite : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_folder.Path() / "sub" / "Camvoy.conf"; }
    // Counts every entry beside the target, so a leftover temporary file shows up as a second one.
    size_t FilesInFolder() const
    {
        auto files = std::filesystem::directory_iterator(File().parent_path());
        return static_cast<size_t>(std::distance(begin(files), end(files)));
    }

    // Runs a write in a child process that may write at most `limit` bytes per file, as a
    // full disk or a crash in the middle of the write would leave it. Returns the child's
    // wait status.
    int WriteWithFileSizeLimit(const std::string &content, rlim_t limit, bool dieOnLimit)
    {
        // The limits are set only in the child, so the test process keeps its own.
        pid_t child = fork();
        if (child == 0) {
            // With SIGXFSZ at its default the child is killed on passing the limit; with it
            // ignored the write fails with an error instead.
            signal(SIGXFSZ, dieOnLimit ? SIG_DFL : SIG_IGN);
            rlimit small {limit, limit};
            setrlimit(RLIMIT_FSIZE, &small);
            rlimit noCore {0, 0};
            // No core file is left behind by the killed child.
            setrlimit(RLIMIT_CORE, &noCore);
            std::error_code error;
            // _exit skips exit handlers and the flushing of buffers copied from the parent, and
            // does not unwind, so the child never removes the shared temporary folder.
            _exit(WriteFileAtomically(File(), content, error) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    TempFolder m_folder;
};

TEST_F(AtomicWrite, CreatesTheFolderAndReplacesTheFile)
{
    std::error_code error;
    ASSERT_TRUE(WriteFileAtomically(File(), "first\n", error)) << error.message();
    // Unusual permissions are set so the test can check that the replacing write keeps them.
    std::filesystem::permissions(File(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(File(), "second\n", error)) << error.message();
    EXPECT_EQ(ReadText(File()), "second\n");
    // One entry only: no temporary file is left beside the target.
    EXPECT_EQ(FilesInFolder(), 1u);
    // The replaced file's permissions are kept.
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
}

TEST_F(AtomicWrite, ALinkedFileStaysLinked)
{
    std::error_code error;
    const std::filesystem::path real = File().parent_path() / "kept-elsewhere.conf";
    ASSERT_TRUE(WriteFileAtomically(real, "old\n", error)) << error.message();
    // The link target is relative to the link's own folder.
    std::filesystem::create_symlink(real.filename(), File());
    ASSERT_TRUE(WriteFileAtomically(File(), "new\n", error)) << error.message();
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadText(real), "new\n");
}

TEST_F(AtomicWrite, AnInterruptedWriteLeavesTheOldFile)
{
    std::error_code error;
    const std::string old = "[Port]\nBaudRate=dword:00002580\n";
    // Written by the parent, with no size limit.
    ASSERT_TRUE(WriteFileAtomically(File(), old, error));
    // 4096 bytes, well past the 100-byte limit.
    const std::string bigger(4096, 'x');

    // Killed in the middle of writing: the old file is still whole.
    int status = WriteWithFileSizeLimit(bigger, 100, true);
    // The child must have been killed by the signal, not have exited.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadText(File()), old);

    // The write fails (disk full): failure is reported and the temporary file removed.
    std::filesystem::path leftover;
    // A killed child cannot clean up, so its temporary file is found and removed here, leaving the
    // later count to reflect only the second attempt.
    for (const auto &entry : std::filesystem::directory_iterator(File().parent_path())) {
        if (entry.path() != File()) {
            leftover = entry.path();
        }
    }
    std::filesystem::remove(leftover, error);
    // SIGXFSZ is ignored, so the write reports failure and the child exits with status 1.
    status = WriteWithFileSizeLimit(bigger, 100, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadText(File()), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicWrite, ReportsAFolderThatCannotBeMade)
{
    // A plain file where the "sub" folder must go, so the folder cannot be created.
    WriteText(m_folder.Path() / "sub", "a file where the folder should be");
    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(File(), "x", error));
    EXPECT_TRUE(error);
    // A missing file gives an empty result and sets the error to "no such file or directory".
    EXPECT_FALSE(ReadWholeFile(m_folder.Path() / "missing", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}
