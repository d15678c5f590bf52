/*
 * Tests how application settings are loaded, edited and saved. Each test gets a fresh temporary
 * folder, and the fixture points XDG_CONFIG_HOME there before the test and restores the old value
 * after it. The Start helper repeats the main window's start-up order: defaults first, then the
 * file. Tests edit Values(), call Save and check the written file through a separately loaded
 * SettingsStore or its raw text. The same file is read back to prove values round-trip, and
 * hand-written, damaged, unreadable or missing files are checked as well.
 */
#include "session/settings/app_settings.h"
#include "session/settings/settings_format.h"
#include "session/settings/settings_paths.h"

#include "temp_folder.h"

#include "camvoy/testing/unprivileged.h"

#include <camvoy/text.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace camvoy::session;

namespace {

std::string Utf8(const char16_t *text, size_t capacity)
{
    // BoundedLength gives no value when no terminator lies within the fixed array, and "?" is
    // shown instead of reading past its end.
    auto length = camvoy::support::BoundedLength(text, capacity);
    return length ? *camvoy::support::Utf16ToUtf8(std::u16string_view(text, *length)) : "?";
}

std::string PortName(const SC_PORTINFOW &port)
{
    return Utf8(port.name, std::size(port.name));
}
std::string PortPath(const SC_PORTINFOW &port)
{
    return Utf8(port.path, std::size(port.path));
}

// Every test runs with its own configuration home, as a user of its own.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembering whether the variable existed lets TearDown unset it again instead of leaving
        // an empty value behind.
        if (const char *old = std::getenv("XDG_CONFIG_HOME")) {
            m_oldConfigHome = old;
        }
        // With the configuration home inside the test's folder, SettingsFilePath lands where File
        // expects.
        setenv("XDG_CONFIG_HOME", m_home.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldConfigHome) {
            setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::filesystem::path File() const { return m_home.Path() / "ORVANE-Tessaly" / "Camvoy.conf"; }
    void WriteFile(std::string_view text) const { WriteText(File(), text); }
    SettingsStore Stored() const { return LoadSettingsFile(File()); }

    // The start-up steps of the main window: defaults, then the file.
    ApplicationSettings Start(int32_t x = 40, int32_t y = 50) const
    {
        // LoadDefaults must come before Load, so values missing or unreadable in the file keep
        // their defaults; x and y become initPosX and initPosY.
        ApplicationSettings settings(SettingsFilePath());
        settings.LoadDefaults(x, y);
        settings.Load();
        return settings;
    }

    TempFolder m_home;
    std::optional<std::string> m_oldConfigHome;
};

} // namespace

TEST_F(AppSettingsTest, FileLocationFollowsTheConfigurationHome)
{
    EXPECT_EQ(SettingsFilePath(), File());
    // A relative configuration home is not used; the path falls back to HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(SettingsFilePath(),
        std::filesystem::path(home) / ".config" / "ORVANE-Tessaly" / "Camvoy.conf");
}

TEST_F(AppSettingsTest, FreshUserGetsTheDefaultsAndEveryValueIsWrittenAtExit)
{
    ApplicationSettings settings = Start(40, 50);
    const AppSettings &v = settings.Values();
    // The size field holds the structure's own size.
    EXPECT_EQ(v.port.size, sizeof(SC_PORTINFOW));
    EXPECT_EQ(v.port.type, uint32_t {SC_TYPE_COM});
    EXPECT_EQ(PortName(v.port), "ttyS0");
    EXPECT_EQ(PortPath(v.port), "/dev/ttyS0");
    EXPECT_EQ(v.port.baud, 9600u);
    EXPECT_EQ(v.port.dataBits, 8);
    EXPECT_EQ(v.port.parity, 0);
    EXPECT_EQ(v.port.stopBits, 0);
    EXPECT_EQ(v.port.flags, 0);
    EXPECT_TRUE(v.detectAscii && v.detectDorvik && v.detectPyral);
    EXPECT_EQ(v.language, 2048u);
    EXPECT_EQ(v.initPosX, 40);
    EXPECT_EQ(v.initPosY, 50);
    EXPECT_FALSE(v.showTerminal);
    EXPECT_EQ(v.terminalRect, (WindowRect {30, 30, 200, 300}));
    EXPECT_FALSE(settings.PrivateMode());
    EXPECT_FALSE(std::filesystem::exists(File())); // reading creates nothing

    // Save writes every value, including defaults that were never in a file.
    ASSERT_TRUE(settings.Save());
    const std::string text = ReadText(File());
    // The dwords are hexadecimal: 2580 is 9600, 28 and 32 are 40 and 50, 1e is 30, aa is 170
    // (width 200 − 30) and 10e is 270 (height 300 − 30). A CameraDetection of 7 sets all three
    // detection bits.
    EXPECT_EQ(text,
        "[Port]\n"
        "Type=dword:00000001\n"
        "Name=\"ttyS0\"\n"
        "BaudRate=dword:00002580\n"
        "Data=dword:00000008\n"
        "Parity=dword:00000000\n"
        "StopBits=dword:00000000\n"
        "CLPaths=\"\"\n"
        "\n"
        "[Preferences]\n"
        "Language=dword:00000800\n"
        "InitPosX=dword:00000028\n"
        "InitPosY=dword:00000032\n"
        "ShowHT=dword:00000000\n"
        "HT_X=dword:0000001e\n"
        "HT_Y=dword:0000001e\n"
        "HT_W=dword:000000aa\n"
        "HT_H=dword:0000010e\n"
        "LastKitstore=\"\"\n"
        "CameraDetection=dword:00000007\n");
}

TEST_F(AppSettingsTest, CameraLinkPortSwitchedBackToComDeletesItsValues)
{
    // 4b00 is 19200; CLDll and CLNum exist only for a CameraLink port.
    WriteFile("[Port]\nType=dword:00000002\nName=\"clsersim:1\"\n"
              "CLDll=\"/opt/grabber/clsersim.so\"\nCLNum=dword:00000001\n"
              "BaudRate=dword:00004b00\nCLPaths=\"/opt/grabber;/usr/lib/cl\"\n");
    ApplicationSettings settings = Start();
    SC_PORTINFOW &port = settings.Values().port;
    EXPECT_EQ(port.type, uint32_t {SC_TYPE_CAMERALINK});
    EXPECT_EQ(PortName(port), "clsersim:1");
    // For a CameraLink port the path comes from CLDll and the index from CLNum, not from the name.
    EXPECT_EQ(PortPath(port), "/opt/grabber/clsersim.so");
    EXPECT_EQ(port.index, 1);
    EXPECT_EQ(port.baud, 19200u);
    EXPECT_EQ(settings.Values().clPaths, "/opt/grabber;/usr/lib/cl");

    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(Stored().GetText("Port", "CLDll"), "/opt/grabber/clsersim.so");
    EXPECT_EQ(Stored().GetDword("Port", "CLNum"), 1u);

    // Turning the port back into a COM port must make the next save delete the CameraLink-only
    // keys, not leave stale ones.
    port = DefaultPort();
    camvoy::support::CopyToFixed(port.name, std::size(port.name), u"pts/3");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(Stored().Find("Port", "CLDll"), nullptr);
    EXPECT_EQ(Stored().Find("Port", "CLNum"), nullptr);

    ApplicationSettings next = Start();
    EXPECT_EQ(next.Values().port.type, uint32_t {SC_TYPE_COM});
    // A COM port's path is rebuilt as /dev/ followed by its name.
    EXPECT_EQ(PortPath(next.Values().port), "/dev/pts/3");
}

TEST_F(AppSettingsTest, CameraDetectionBits)
{
    struct {
        const char *value;
        bool ascii, dorvik, pyral;
    } const cases[] = {
        {"dword:00000002", false, true, false}, {"dword:00000005", true, false, true},
        {"dword:00000001", true, false, false},
        {"dword:0000000c", false, false, true}, // unknown bits are ignored
        {"dword:00000000", true, true, true}, // no family at all: the default
        {"dword:00000008", true, true, true}, {"\"2\"", true, true, true}, // wrong type
    };
    // From the cases, bit 1 is ASCII, bit 2 is Dorvik and bit 4 is Pyral. 0x0c keeps only bit 4. A
    // value with no known bit (0 or 8), or a text value, falls back to all three.
    for (const auto &c : cases) {
        WriteFile(std::string("[Preferences]\nCameraDetection=") + c.value + "\n");
        AppSettings v = Start().Values();
        EXPECT_EQ(v.detectAscii, c.ascii) << c.value;
        EXPECT_EQ(v.detectDorvik, c.dorvik) << c.value;
        EXPECT_EQ(v.detectPyral, c.pyral) << c.value;
    }
    ApplicationSettings settings = Start();
    settings.Values().detectAscii = false;
    ASSERT_TRUE(settings.Save());
    // With ASCII off, 2 | 4 gives 6.
    EXPECT_EQ(Stored().GetDword("Preferences", "CameraDetection"), 6u);
}

TEST_F(AppSettingsTest, LanguageZeroIsDeletedAndReadsBackAsTheDefault)
{
    ApplicationSettings settings = Start();
    settings.Values().language = 1036;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadLanguage(Stored()), 1036u);
    EXPECT_EQ(Start().Values().language, 1036u);

    // Zero is not stored: the key is removed, and both the store and a fresh start read the
    // default 2048.
    settings.Values().language = 0;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(Stored().Find("Preferences", "Language"), nullptr);
    EXPECT_EQ(ReadLanguage(Stored()), 2048u);
    EXPECT_EQ(Start().Values().language, 2048u);
}

TEST_F(AppSettingsTest, TerminalRectangleIsRebuiltFromLeftTopWidthHeight)
{
    struct {
        const char *values;
        WindowRect expected;
    } const cases[] = {
        {"HT_X=dword:00000064\nHT_W=dword:00000190\n", {100, 30, 500, 300}},
        {"HT_X=dword:00000064\nHT_Y=dword:00000014\nHT_W=dword:00000190\nHT_H=dword:00000064\n",
            {100, 20, 500, 120}},
        // A stored left without a width keeps the default width, not the default right edge.
        {"HT_X=dword:00000190\n", {400, 30, 570, 300}},
        // Left of the primary screen.
        {"HT_X=dword:ffffff9c\nHT_W=dword:00000064\n", {-100, 30, 0, 300}},
    };
    // The rectangle is left, top, right, bottom. Left 100 with width 0x190 (400) gives right 500,
    // while a missing HT_Y or HT_H keeps top 30 and bottom 300. Left 400 alone keeps the default
    // width of 170, giving right 570. 0xffffff9c is −100 as a signed 32-bit value, so width 100
    // ends at 0.
    for (const auto &c : cases) {
        WriteFile(std::string("[Preferences]\n") + c.values);
        EXPECT_EQ(Start().Values().terminalRect, c.expected) << c.values;
    }

    ApplicationSettings settings = Start();
    // Width and height come out as −600 − (−1000) = 400 and 440 − 40 = 400. Negative positions are
    // stored as two's complement: −1280 is 0xFFFFFB00 and −1000 is 0xFFFFFC18.
    RecordWindowsAtClose(settings.Values(), -1280, 10, true, {-1000, 40, -600, 440});
    ASSERT_TRUE(settings.Save());
    SettingsStore stored = Stored();
    EXPECT_EQ(stored.GetDword("Preferences", "InitPosX"), 0xFFFFFB00u);
    EXPECT_EQ(stored.GetDword("Preferences", "HT_X"), 0xFFFFFC18u);
    EXPECT_EQ(stored.GetDword("Preferences", "HT_W"), 400u);
    EXPECT_EQ(stored.GetDword("Preferences", "HT_H"), 400u);
    EXPECT_EQ(stored.GetDword("Preferences", "ShowHT"), 1u);
    AppSettings again = Start().Values();
    EXPECT_EQ(again.terminalRect, (WindowRect {-1000, 40, -600, 440}));
    EXPECT_EQ(again.initPosX, -1280);
    EXPECT_TRUE(again.showTerminal);
}

TEST_F(AppSettingsTest, ShiftAtStartUpIgnoresTheStoredPositions)
{
    WriteFile("[Preferences]\nInitPosX=dword:00000100\nInitPosY=dword:00000080\n"
              "ShowHT=dword:00000001\nHT_X=dword:00000064\nHT_W=dword:00000190\n");
    ApplicationSettings settings = Start();
    StartupPlacement normal = PlaceWindowsAtStartup(settings.Values(), false);
    EXPECT_TRUE(normal.restore);
    EXPECT_EQ(normal.mainX, 0x100);
    EXPECT_EQ(normal.mainY, 0x80);
    EXPECT_EQ(normal.terminal, (WindowRect {100, 30, 500, 300}));
    EXPECT_TRUE(normal.showTerminal);

    // Holding Shift only changes where the windows go at start; the loaded values are untouched,
    // so the save below writes the old position back.
    StartupPlacement shifted = PlaceWindowsAtStartup(settings.Values(), true);
    EXPECT_FALSE(shifted.restore);
    EXPECT_FALSE(shifted.showTerminal);
    // Still saved at the end of that run.
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(Stored().GetDword("Preferences", "InitPosX"), 0x100u);
}

TEST_F(AppSettingsTest, PrivateSwitchIsOnlyRead)
{
    struct {
        const char *file;
        bool privateMode;
    } const cases[] = {
        {"", false},
        {"[Private]\n", false},
        {"[Private]\nOther=dword:00000001\n", false},
        {"[Private]\nPartNumberTool=dword:00000000\n", true}, // its content is not looked at
        {"[Private]\nPartNumberTool=\"1\"\n", true}, // four bytes with the terminator
        {"[Private]\nPartNumberTool=\"on\"\n", false}, // six bytes
        {"[private]\npartnumbertool=dword:00000001\n", true},
    };
    // From the cases, private mode needs a PartNumberTool value exactly four bytes long, and
    // section and key names match without regard to case. The Save check expects the section to be
    // kept exactly when the file had one, in either spelling.
    for (const auto &c : cases) {
        WriteFile(c.file);
        ApplicationSettings settings = Start();
        EXPECT_EQ(settings.PrivateMode(), c.privateMode) << c.file;
        ASSERT_TRUE(settings.Save());
        EXPECT_EQ(
            Stored().HasSection("Private"), std::string(c.file).find("rivate") != std::string::npos)
            << c.file;
    }
}

TEST_F(AppSettingsTest, SavingKeepsValuesTheProgramDoesNotOwn)
{
    WriteFile("[Private]\nPartNumberTool=dword:00000001\n"
              "[Preferences]\nComment=\"kept\"\n[Extra]\nX=dword:00000001\n");
    ApplicationSettings settings = Start();
    // Edited by hand while the program runs.
    WriteFile(ReadText(File()) + "[Later]\nY=\"added\"\n");
    ASSERT_TRUE(settings.Save());
    SettingsStore stored = Stored();
    EXPECT_EQ(stored.GetDword("Private", "PartNumberTool"), 1u);
    EXPECT_EQ(stored.GetText("Preferences", "Comment"), "kept");
    EXPECT_EQ(stored.GetDword("Extra", "X"), 1u);
    EXPECT_EQ(stored.GetText("Later", "Y"), "added");
    // The program's own values are added next to the foreign ones.
    EXPECT_EQ(stored.GetDword("Port", "BaudRate"), 9600u);
}

TEST_F(AppSettingsTest, DamagedFileKeepsDefaultsForWhatCannotBeRead)
{
    std::filesystem::create_directories(File().parent_path());
    // Each value that cannot be parsed keeps what LoadDefaults set (here position 7, 8), while
    // readable neighbours are taken.
    std::filesystem::copy_file(CAMVOY_TEST_DATA "/damaged.conf", File());
    ApplicationSettings settings = Start(7, 8);
    const AppSettings &v = settings.Values();
    EXPECT_EQ(v.port.type, uint32_t {SC_TYPE_CAMERALINK});
    EXPECT_EQ(PortName(v.port), "clsersim:0");
    EXPECT_EQ(PortPath(v.port), ""); // the library path was damaged
    EXPECT_EQ(v.port.index, 1);
    EXPECT_EQ(v.port.baud, 9600u);
    EXPECT_EQ(v.port.dataBits, 8);
    EXPECT_EQ(v.port.parity, 2);
    EXPECT_EQ(v.port.stopBits, 0);
    EXPECT_EQ(v.language, 2048u);
    EXPECT_TRUE(v.showTerminal);
    EXPECT_EQ(v.terminalRect, (WindowRect {-100, 30, 70, 300}));
    EXPECT_EQ(v.initPosX, 7); // stored as a text
    EXPECT_TRUE(!v.detectAscii && v.detectDorvik && !v.detectPyral);

    ASSERT_TRUE(settings.Save());
    // Saving replaces the damaged entries with the values now in memory.
    EXPECT_EQ(Stored().GetDword("Port", "BaudRate"), 9600u);
    EXPECT_EQ(Stored().GetDword("Preferences", "InitPosX"), 7u);
}

TEST_F(AppSettingsTest, TextsOutsideTheirFieldsKeepTheDefault)
{
    // The name field holds 64 UTF-16 units with its terminator, so 63 characters fit and 64 are
    // rejected.
    const std::string tooLong(64, 'n');
    const std::string longest(63, 'n');
    struct {
        std::string name;
        std::string expected;
    } const cases[] = {
        {longest, longest},
        {tooLong, "ttyS0"},
        {"\xff\xfe", "ttyS0"}, // not UTF-8
        {std::string("tty\0S1", 6), "ttyS0"}, // a terminator inside
        {"ttyACM0", "ttyACM0"},
    };
    for (const auto &c : cases) {
        // FormatSettingValue quotes and escapes the text, so the raw bytes reach the file
        // unchanged.
        WriteFile("[Port]\nName=" + FormatSettingValue(c.name) + "\n");
        AppSettings v = Start().Values();
        EXPECT_EQ(PortName(v.port), c.expected);
        EXPECT_EQ(PortPath(v.port), "/dev/" + c.expected);
    }
    // Only the low byte of the line settings counts.
    WriteFile("[Port]\nData=dword:00000107\nParity=dword:00000201\nStopBits=dword:00000302\n");
    AppSettings v = Start().Values();
    EXPECT_EQ(v.port.dataBits, 7);
    EXPECT_EQ(v.port.parity, 1);
    EXPECT_EQ(v.port.stopBits, 2);

    ApplicationSettings settings = Start();
    // Quotes, a backslash and a newline must survive escaping on save and parsing on load.
    settings.Values().lastKitstore = "/home/op/kits/\"new\" \\ v2\n.udt";
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(Start().Values().lastKitstore, settings.Values().lastKitstore);
}

TEST_F(AppSettingsTest, AnInterruptedSaveLeavesTheOldFile)
{
    ApplicationSettings settings = Start();
    ASSERT_TRUE(settings.Save());
    const std::string old = ReadText(File());
    settings.Values().clPaths = std::string(1000, 'k');

    // Forking confines the file-size limit and the resulting death to the child. Writing the
    // 1000-byte path past 512 bytes raises SIGXFSZ, and the zero core limit stops a dump file.
    pid_t child = fork();
    if (child == 0) {
        rlimit small {512, 512};
        setrlimit(RLIMIT_FSIZE, &small);
        rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        _exit(settings.Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The old text must survive intact, so Save may not cut the file short before the new content
    // is fully written.
    EXPECT_EQ(ReadText(File()), old);
    EXPECT_EQ(Start().Values().clPaths, "");
}

TEST_F(AppSettingsTest, NothingIsReadOrWrittenWithoutAFile)
{
    // With an empty path, Load reads nothing, defaults stay and Save reports failure.
    ApplicationSettings settings {std::filesystem::path()};
    settings.LoadDefaults(1, 2);
    settings.Load();
    EXPECT_EQ(settings.Values().port.baud, 9600u);
    EXPECT_FALSE(settings.Save());
}

TEST_F(AppSettingsTest, AnUnreadableFileIsNotReplaced)
{
    WriteFile("[Port]\nBaudRate=dword:00004b00\n");
    // No permissions at all; root would read the file anyway, hence the unprivileged run below.
    std::filesystem::permissions(File(), std::filesystem::perms::none);
    // The unprivileged user owns the folders, so only the file's mode stands in the way.
    for (std::filesystem::path p = File(); p != m_home.Path().parent_path(); p = p.parent_path())
        camvoy::testing::GiveToUnprivileged(p);
    EXPECT_TRUE(camvoy::testing::RunUnprivileged([this] {
        ApplicationSettings settings = Start();
        const bool defaults = settings.Values().port.baud == 9600u;
        // A file that could not be read must not be overwritten, since its content would be lost.
        const bool refused = !settings.Save();
        if (!defaults || !refused)
            std::fprintf(stderr, "defaults %d, save refused %d\n", defaults, refused);
        return defaults && refused;
    }));
    // Giving the owner read access back lets ReadText check that the file is untouched.
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadText(File()), "[Port]\nBaudRate=dword:00004b00\n");
}

// The demo script writes a settings file by hand; it must read as the port it means.
TEST_F(AppSettingsTest, DemoScriptSettingsReadAsItsPort)
{
    const std::string script = ReadText(CAMVOY_SOURCE_DIR "/scripts/demo.sh");
    std::smatch match;
    // The lazy pattern takes the heredoc body between the <<CONF line and the first CONF line.
    ASSERT_TRUE(std::regex_search(script, match, std::regex("<<CONF\n([\\s\\S]*?)\nCONF\n")));
    std::string conf
        = std::regex_replace(match[1].str(), std::regex("\\$\\{port#/dev/\\}"), "pts/7");
    WriteFile(conf + "\n");
    AppSettings v = Start().Values();
    EXPECT_EQ(v.port.type, uint32_t {SC_TYPE_COM});
    EXPECT_EQ(PortName(v.port), "pts/7");
    EXPECT_EQ(PortPath(v.port), "/dev/pts/7");
    EXPECT_EQ(v.port.baud, 9600u);
    // Formatting the loaded store reproduces the script's text exactly, so the script writes in
    // the program's own format.
    EXPECT_EQ(FormatSettings(Stored()), conf + "\n");
}
