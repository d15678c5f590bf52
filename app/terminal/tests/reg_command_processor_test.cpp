/*
 * Runs CRegCommandProcessor end to end: each line is parsed against the example map, then
 * ExecuteCommand issues register access requests through the callback given at construction. In
 * the fixture, that callback records each request as a Sent, answers it from a
 * CMemoryRegisterSpace built over the same map, and may replace the status with forcedStatus. It
 * hands the result back through SetResult before it returns. Printed output lands in a
 * RecordingSink as pairs of message class and text. The tests compare the exact requests, the
 * printed lines and the returned code. The last tests answer through no one, or through a
 * ScriptedHost main window.
 */
#include "terminal/reglang/memory_register_space.h"
#include "terminal/reglang/reg_command_parser.h"
#include "terminal/reglang/reg_command_processor.h"
#include "terminal/reglang/reg_help.h"
#include "terminal/reglang/reg_output.h"
#include "terminal/regmap/map_listing.h"
#include "terminal/tests/reglang_example_map.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace camvoy::terminal;

namespace {

// One Print call. Defaulted equality lets a whole output vector be checked with a single
// EXPECT_EQ, and operator<< makes a mismatch readable.
struct Printed {
    uint32_t messageClass;
    std::string text;
    bool operator==(const Printed &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Printed &printed)
{
    return out << printed.messageClass << ":\"" << printed.text << "\"";
}

// One request as the register space received it. byteCount is kept on its own, so a read, which
// has no bytes, still shows its size.
struct Sent {
    uint8_t operation;
    uint32_t address;
    std::vector<uint8_t> bytes; // the data of a write, empty for a read
    uint32_t byteCount;
    bool operator==(const Sent &) const = default;
};

// Writes the operation, then the address in hex after "@", the count after "#", and each data byte
// in decimal.
std::ostream &operator<<(std::ostream &out, const Sent &sent)
{
    out << int(sent.operation) << "@" << std::hex << sent.address << std::dec << "#"
        << sent.byteCount;
    for (uint8_t b : sent.bytes)
        out << " " << int(b);
    return out;
}

Sent ReadOf(uint32_t address, uint32_t count)
{
    return {kRegAccessRead, address, {}, count};
}

// The count is taken before the bytes are moved into the result, so it never reads from a
// moved-from vector.
Sent WriteOf(uint32_t address, std::vector<uint8_t> bytes)
{
    uint32_t count = uint32_t(bytes.size());
    return {kRegAccessWrite, address, std::move(bytes), count};
}

class RecordingSink : public CTerminalSink {
public:
    void Print(uint32_t messageClass, const std::string &text) override
    {
        printed.push_back({messageClass, text});
    }
    std::vector<Printed> printed;
};

class ProcessorTest : public ::testing::Test {
protected:
    void SetUp() override { reglang_test::LoadExampleMap(map); }

    // Parses and runs a line as the terminal does; the parse error or the last error.
    uint32_t Run(const std::string &line)
    {
        // Both records are cleared first, so each test's checks see only the requests and lines of
        // the last Run.
        sink.printed.clear();
        sent.clear();
        tParsedCommand command;
        // A parse error returns before execution, which is why the error rows of the tables expect
        // no requests.
        if (uint32_t error = ParseCommand(line, &map, command, false))
            return error;
        return processor.ExecuteCommand(command, true);
    }

    // Bytes go to consecutive addresses, lowest first, so multi-byte words read back
    // little-endian: {EF, CD, AB, 89} at 0x50 reads as 89ABCDEFh.
    void Store(uint32_t address, std::vector<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            space.SetByte(address++, b);
    }

    // The declaration order matters: space and processor both take the map when they are
    // constructed, so map must come before them.
    CRegisterMap map;
    CMemoryRegisterSpace space {map};
    RecordingSink sink;
    std::vector<Sent> sent;
    std::optional<uint32_t> forcedStatus;
    // Every request must fit kRegAccessMaxBytes and carry a time limit of 2000. The answer is
    // given through SetResult inside the callback, so it arrives before the request returns.
    CRegCommandProcessor processor {
        sink, &map, [this](tRegAccessRequest &request, bool) {
            EXPECT_LE(request.byteCount, kRegAccessMaxBytes);
            EXPECT_EQ(request.timeLimit, 2000u);
            Sent record {request.operation, request.address, {}, request.byteCount};
            if (request.operation == kRegAccessWrite)
                record.bytes.assign(request.data, request.data + request.byteCount);
            sent.push_back(record);
            tRegAccessResult result = space.Perform(request);
            if (forcedStatus)
                result.status = *forcedStatus;
            processor.SetResult(result);
        }};
};

// 0x3C is 0011 1100b. SPEED, bits 4 to 7, is 3 in decimal, and RUN, bit 0, is 0 in binary. Each
// field gets its own line after the register line, SPEED first.
TEST_F(ProcessorTest, RegisterFormWithFieldLinesInOrder)
{
    Store(0x10, {0x3C});
    ASSERT_EQ(Run("r 10"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x10, 1)}));
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_VALUE, "Register : MODE (Mode)\n@ 0010 h = 3Ch"},
            {MSGCLASS_FIELD, "\tbit 4:7 SPEED\t = 3d"}, {MSGCLASS_FIELD, "\tbit 0:0 RUN\t = 0b"}}));
}

// TABLE holds 1 to 100, so offset 4 reads 05h. Block lines carry eight bytes each, and a new line
// starts with its own address. The 16-bit WORDS shows 1234h from the bytes 34 12. TEXT4 stops at
// its zero, so the 'z' after it is never shown.
TEST_F(ProcessorTest, ReadForms)
{
    for (uint8_t i = 0; i < 100; ++i)
        space.SetByte(0x1000 + i, uint8_t(i + 1));
    Store(0x50, {0xEF, 0xCD, 0xAB, 0x89});
    Store(0x1400, {0x34, 0x12, 0x78, 0x56});
    Store(0x1200, {'a', 'b', 0, 'z'});
    struct Case {
        const char *line;
        std::vector<Printed> printed;
    };
    const Case cases[] = {
        {"r 1004", {{MSGCLASS_VALUE, "Register : TABLE\n@ 1004 h = 05h"}}},
        {"r TABLE 5", {{MSGCLASS_VALUE, "Block : TABLE\n@ 1000 h =  01h 02h 03h 04h 05h"}}},
        {"r TABLE 10",
            {{MSGCLASS_VALUE,
                "Block : TABLE\n@ 1000 h =  01h 02h 03h 04h 05h 06h 07h 08h\n@ 1008 h =  09h "
                "0Ah"}}},
        {"r WORDS 5",
            {{MSGCLASS_VALUE,
                "Block : WORDS\n@ 1400 h =  1234h 5678h 0000h 0000h\n@ 1408 h =  "
                "0000h"}}},
        {"r TEXT4", {{MSGCLASS_VALUE, "Block : TEXT4\n@ 1200 h = ab"}}},
        {"r WORD",
            {{MSGCLASS_VALUE, "Register : WORD\n@ 0050 h = 89ABCDEFh"},
                {MSGCLASS_FIELD, "\tbit 0:31 WHOLE\t = 89ABCDEFh"}}},
        {"r MODE.SPEED", {{MSGCLASS_VALUE, "Register : MODE (Mode)\n0010 h - bit 4:7 = 0d"}}},
        {"r WORD.WHOLE", {{MSGCLASS_VALUE, "Register : WORD\n0050 h - bit 0:31 = 89ABCDEFh"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run(c.line), 0u);
        EXPECT_EQ(sink.printed, c.printed);
    }
}

// TABLE's 100 bytes go out as 61 bytes, then 39 bytes at 0x1000 + 61 = 0x103D. Each piece prints
// with its own heading. WORDS' 80 bytes split as 60 and 20, so no 16-bit word straddles two
// requests.
TEST_F(ProcessorTest, BlocksAreReadInRequestsTheProtocolCarries)
{
    ASSERT_EQ(Run("r TABLE"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x1000, 61), ReadOf(0x103D, 39)}));
    ASSERT_EQ(sink.printed.size(), 2u);
    EXPECT_EQ(sink.printed[0].text.rfind("Block : TABLE\n@ 1000 h =  00h", 0), 0u);
    EXPECT_EQ(sink.printed[1].text.rfind("Block : TABLE\n@ 103D h =  00h", 0), 0u);

    ASSERT_EQ(Run("r WORDS"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x1400, 60), ReadOf(0x143C, 20)}));

    // With a non-numeric count the whole TABLE is read again, in two requests. 0x1060 is offset 96
    // in TABLE, and 96 + 5 passes its 100 bytes, so the command is refused before anything is
    // sent.
    ASSERT_EQ(Run("r TABLE x"), 0u);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(Run("r 1060 5"), kRegCmdRange);
    EXPECT_TRUE(sent.empty());
}

// Values beyond the register's length are refused, so "w MODE 1 2" fails, while "w 1004 1 2" fits
// inside TABLE. 16-bit words are written low byte first: 1234h gives 34 12, and 2 gives 02 00.
// Seventy values split as 61 and 9. A text adds its zero, so "abc" needs 4 bytes and fails on
// TEXT3. Texts and numbers cannot be mixed. The UTF-8 é arrives as the single byte 0xE9. A refused
// access right sends nothing, even for a field write on RESET.
TEST_F(ProcessorTest, Writes)
{
    struct Case {
        std::string line;
        uint32_t error;
        std::vector<Sent> sent;
    };
    std::string seventyValues = "w TABLE";
    for (int i = 0; i < 70; ++i)
        seventyValues += " 7";
    std::string text61(61, 'x');
    std::string text100(100, 'y');
    auto bytesOf = [](const std::string &text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    };
    const Case cases[] = {
        {"w MODE 255", 0, {WriteOf(0x10, {0xFF})}},
        {"w MODE -1", 0, {WriteOf(0x10, {0xFF})}},
        {"w MODE 256", kRegCmdDecimal, {}},
        {"w MODE 1FFh", kRegCmdHexadecimal, {}},
        {"w MODE 100000000b", kRegCmdBinary, {}},
        {"w MODE 1 2", kRegCmdRange, {}},
        {"w 1004 1 2", 0, {WriteOf(0x1004, {1, 2})}},
        {"w WORDS 1234h 2", 0, {WriteOf(0x1400, {0x34, 0x12, 2, 0})}},
        {"w WORD 12345678h", 0, {WriteOf(0x50, {0x78, 0x56, 0x34, 0x12})}},
        {seventyValues, 0,
            {WriteOf(0x1000, std::vector<uint8_t>(61, 7)),
                WriteOf(0x103D, std::vector<uint8_t>(9, 7))}},
        {"w TEXT4 \"abc\"", 0, {WriteOf(0x1200, {'a', 'b', 'c', 0})}},
        {"w TEXT3 \"abc\"", kRegCmdRange, {}},
        {"w TEXT4 \"ab\" 1", kRegCmdValueCount, {}},
        {"w TABLE 1 \"ab\"", kRegCmdValueCount, {}},
        {"w TEXT4 \"\xC3\xA9t\xC3\xA9\"", 0, {WriteOf(0x1200, {0xE9, 't', 0xE9, 0})}},
        // A full last piece leaves the ending zero to a request of its own.
        {"w LONGTEXT \"" + text61 + "\"", 0,
            {WriteOf(0x1300, std::vector<uint8_t>(61, 'x')), WriteOf(0x133D, {0})}},
        {"w LONGTEXT \"" + text100 + "\"", 0,
            {WriteOf(0x1300, std::vector<uint8_t>(61, 'y')),
                WriteOf(0x133D, bytesOf(std::string(39, 'y')))}},
        {"w STATUS 1", kRegCmdAccessRight, {}},
        {"r RESET", kRegCmdAccessRight, {}},
        {"w RESET.ALL 1", kRegCmdAccessRight, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.error);
        EXPECT_EQ(sent, c.sent);
    }
}

// An execution error is printed with a trailing newline and kept as the last error. The next
// successful command clears it.
TEST_F(ProcessorTest, ExecutionErrorsArePrintedWithAnEmptyLine)
{
    EXPECT_EQ(Run("w STATUS 1"), kRegCmdAccessRight);
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {
            {MSGCLASS_ERROR, "Operation cannot be done, check read/write access right.\n"}}));
    EXPECT_EQ(processor.GetLastError(), kRegCmdAccessRight);
    EXPECT_EQ(Run("r MODE"), 0u);
    EXPECT_EQ(processor.GetLastError(), 0u);
}

// A field write reads the register, changes the field and writes it back, and prints nothing. RUN
// set on 0x3C gives 0x3D. Then SPEED, bits 4 to 7, set to 5 turns 0x3D into 0x0D | 0x50 = 0x5D. A
// single-bit field prints as "bit 0" rather than a range.
TEST_F(ProcessorTest, FieldSetReadsModifiesAndWritesBack)
{
    Store(0x10, {0x3C});
    ASSERT_EQ(Run("w MODE.RUN 1"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x10, 1), WriteOf(0x10, {0x3D})}));
    EXPECT_TRUE(sink.printed.empty());
    ASSERT_EQ(Run("w MODE.4 5"), 0u);
    EXPECT_EQ(space.ByteAt(0x10), 0x5D);
    ASSERT_EQ(Run("r MODE.RUN"), 0u);
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_VALUE, "Register : MODE (Mode)\n0010 h - bit 0 = 1b"}}));
    ASSERT_EQ(Run("w WORD.WHOLE FFFFFFFFh"), 0u);
    EXPECT_EQ(sent.back(), WriteOf(0x50, {0xFF, 0xFF, 0xFF, 0xFF}));
}

// A format command only changes how the register is displayed: it sends and prints nothing, and
// later reads use the new form. 0x3C shows as 60d, as 00111100b and as '<'. The 0xFF in LEVEL
// shows as 255d, or as -1d once it is signed. The heading before the first newline is cut off
// before the value is compared.
TEST_F(ProcessorTest, FormatCommandsChangeTheDisplayType)
{
    Store(0x10, {0x3C});
    Store(0x60, {0xFF});
    struct Case {
        const char *format;
        const char *read;
        const char *value;
    };
    const Case cases[] = {
        {"dec MODE", "r MODE", "@ 0010 h = 60d"},
        {"bin 10", "r MODE", "@ 0010 h = 00111100b"},
        {"char MODE", "r MODE", "@ 0010 h = <"},
        {"hexa MODE", "r MODE", "@ 0010 h = 3Ch"},
        {"decimal LEVEL", "r LEVEL", "@ 0060 h = 255d"},
        {"signed LEVEL", "r LEVEL", "@ 0060 h = -1d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(Run(c.format), 0u);
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(sink.printed.empty());
        ASSERT_EQ(Run(c.read), 0u);
        ASSERT_FALSE(sink.printed.empty());
        std::string text = sink.printed[0].text;
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.value);
    }
}

// A dump of all zones prints a "Zone : " heading for CTRL and for DATA. It leaves out the
// write-only RESET and prints no field lines. The count counts words through the zone's registers
// in address order. In CTRL, 3 covers MODE, WIDE and STATUS with one request each. In DATA it
// stops three bytes into TABLE.
TEST_F(ProcessorTest, Dumps)
{
    ASSERT_EQ(Run("dump"), 0u);
    std::vector<std::string> zoneLines;
    for (const Printed &p : sink.printed) {
        if (p.text.rfind("Zone : ", 0) == 0)
            zoneLines.push_back(p.text);
        EXPECT_EQ(p.text.find("RESET"), std::string::npos); // write-only, left out
        EXPECT_NE(p.messageClass, MSGCLASS_FIELD);
    }
    EXPECT_EQ(zoneLines, (std::vector<std::string> {"Zone : CTRL", "Zone : DATA"}));

    ASSERT_EQ(Run("d CTRL 3"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x10, 1), ReadOf(0x30, 2), ReadOf(0x40, 1)}));
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_VALUE, "Zone : CTRL"},
            {MSGCLASS_VALUE, "Register : MODE (Mode)\n@ 0010 h = 00h"},
            {MSGCLASS_VALUE, "Register : WIDE\n@ 0030 h = 0000h"},
            {MSGCLASS_VALUE, "Register : STATUS\n@ 0040 h = 00h"}}));

    ASSERT_EQ(Run("d DATA 3"), 0u);
    EXPECT_EQ(sent, (std::vector {ReadOf(0x1000, 3)}));
}

// Forcing every status to fail makes each register print the error while the dump goes on to the
// next one. The command then returns kRegCmdTransmission.
TEST_F(ProcessorTest, DumpContinuesAfterAFailedRegister)
{
    forcedStatus = 5;
    EXPECT_EQ(Run("d CTRL 2"), kRegCmdTransmission);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_VALUE, "Zone : CTRL"},
            {MSGCLASS_ERROR, "Transmission failure.\n"},
            {MSGCLASS_ERROR, "Transmission failure.\n"}}));
}

// A dw dump prints write lines. Running them back after Clear must restore every byte the dump
// covered. dw needs a zone, so a register name fails with kRegCmdNoZone.
TEST_F(ProcessorTest, DumpWriteLinesWriteTheSameValuesBack)
{
    Store(0x10, {0x3C});
    Store(0x30, {0x34, 0x12});
    for (uint8_t i = 0; i < 100; ++i)
        space.SetByte(0x1000 + i, uint8_t(0xA0 + i));
    Store(0x1100, {0x42});
    Store(0x1200, {'a', 'b', 0});
    Store(0x1210, {'x', 0});
    Store(0x1300, {'h', 'i', 0});
    for (uint8_t i = 0; i < 80; ++i)
        space.SetByte(0x1400 + i, uint8_t(i * 3));

    ASSERT_EQ(Run("dw MODE"), kRegCmdNoZone);
    ASSERT_EQ(Run("dw CTRL 1"), 0u);
    EXPECT_EQ(sink.printed, (std::vector<Printed> {{MSGCLASS_VALUE, "w 0010 3Ch"}}));

    std::vector<std::string> lines;
    for (const char *dump : {"dw CTRL 2", "dw DATA"}) {
        ASSERT_EQ(Run(dump), 0u);
        for (const Printed &p : sink.printed) {
            std::istringstream in(p.text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
        }
    }
    EXPECT_EQ(lines[2], "w 1000 A0h A1h A2h A3h A4h A5h A6h A7h ");
    std::vector<uint8_t> before;
    for (uint32_t a : {0x10u, 0x30u, 0x31u})
        before.push_back(space.ByteAt(a));
    for (uint32_t a = 0x1000; a < 0x1500; ++a)
        before.push_back(space.ByteAt(a));

    space.Clear();
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Run(line), 0u);
    }
    std::vector<uint8_t> after;
    for (uint32_t a : {0x10u, 0x30u, 0x31u})
        after.push_back(space.ByteAt(a));
    for (uint32_t a = 0x1000; a < 0x1500; ++a)
        after.push_back(space.ByteAt(a));
    EXPECT_EQ(after, before);
}

TEST_F(ProcessorTest, EmptyTextIsDumpedAsItsZero)
{
    // WRITE refuses an empty quoted text, so the line must carry the zero as a number.
    ASSERT_EQ(Run("char 1100"), 0u);
    // TABLE's 100 words plus one reach BEEF at 0x1100. Shown as characters, its zero byte prints
    // as 00h.
    ASSERT_EQ(Run("dw DATA 101"), 0u);
    EXPECT_EQ(sink.printed.back(), (Printed {MSGCLASS_VALUE, "w 1100 00h"}));
    // 105 words end on TEXT4 at 0x1200, which is all zero and also prints as 00h.
    ASSERT_EQ(Run("dw DATA 105"), 0u);
    EXPECT_EQ(sink.printed.back(), (Printed {MSGCLASS_VALUE, "w 1200 00h"}));
    // Once the byte is not zero, the character register is dumped as quoted text.
    Store(0x1100, {'q'});
    ASSERT_EQ(Run("dw DATA 101"), 0u);
    EXPECT_EQ(sink.printed.back(), (Printed {MSGCLASS_VALUE, "w 1100 \"q\""}));
}

// The general help lists the commands and the alias h. Command help ends with its alias line,
// except for signed, which has none. Write help also shows the set syntax for fields.
TEST_F(ProcessorTest, Help)
{
    ASSERT_EQ(Run("help"), 0u);
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_INFO,
            "\nSyntax:\n  help <Command>\nList of <Command>:\nbinary  character  dump  dumpw  "
            "decimal\nhelp  hexa  map  signed  read  write\nAlias: h\n"}}));
    EXPECT_EQ(Run("help bogus"), kRegCmdHelpTopic);
    EXPECT_EQ(Run("help read more"), kRegCmdUnexpected);
    ASSERT_EQ(Run("h D"), 0u);
    EXPECT_NE(sink.printed[0].text.find("registers to read.\nAlias: d\n"), std::string::npos);
    std::string signedHelp = RegHelpText(kCmdSigned);
    EXPECT_EQ(signedHelp.find("Alias"), std::string::npos);
    EXPECT_EQ(RegHelpText(kCmdMap),
        "\nAction:\n  List all the register values without ship access.\nAlias: m\n");
    EXPECT_NE(RegHelpText(kCmdWrite).find("\n  set <Register>.<Field> <Field value>\n"),
        std::string::npos);
}

// map ignores its trailing words and prints the listing heading and body as two info lines. It
// sends no request.
TEST_F(ProcessorTest, MapListsTheMap)
{
    ASSERT_EQ(Run("map whatever"), 0u);
    MapListing listing = FormatMapListing(map);
    EXPECT_EQ(sink.printed,
        (std::vector<Printed> {{MSGCLASS_INFO, listing.heading}, {MSGCLASS_INFO, listing.body}}));
    EXPECT_TRUE(sent.empty());
}

// Statuses above 10000 are returned and printed as their own messages. 5 and 10000 itself become
// kRegCmdTransmission. The failed first piece of TABLE stops the read, so only one request goes
// out.
TEST_F(ProcessorTest, RequestStatuses)
{
    struct Case {
        uint32_t status;
        const char *message;
    };
    const Case cases[] = {
        {46002, "Protocol error : Bad CRC.\n"},
        {5, "Transmission failure.\n"},
        {10000, "Transmission failure.\n"},
    };
    for (const Case &c : cases) {
        forcedStatus = c.status;
        EXPECT_EQ(Run("r TABLE"), c.status > 10000 ? c.status : kRegCmdTransmission);
        EXPECT_EQ(sent.size(), 1u); // the error ends the command
        EXPECT_EQ(sink.printed, (std::vector<Printed> {{MSGCLASS_ERROR, c.message}}));
    }
}

TEST_F(ProcessorTest, ARequestNobodyAnswersFails)
{
    RecordingSink quiet;
    // The callback never calls SetResult, so the request has no answer and execution returns
    // kRegCmdTransmission.
    CRegCommandProcessor unanswered(quiet, &map, [](tRegAccessRequest &, bool) {});
    tParsedCommand command;
    ASSERT_EQ(ParseCommand("r MODE", &map, command, false), 0u);
    EXPECT_EQ(unanswered.ExecuteCommand(command, false), kRegCmdTransmission);
}

// The main window's side of the channel: it decodes the tagged request and answers through
// the processor before the request returns, as the driver will.
class FakeMainWindow : public camvoy::ui::MessageTarget {
public:
    // Ignores any message that is not a register access, and any that arrives before a processor
    // is set. Each access logs its notifyPages flag and is answered through SetResult before the
    // message returns.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        const TerminalRequest *request = TerminalRequestOf(message, wParam, lParam);
        const auto *access = request ? std::get_if<RegisterAccess>(request) : nullptr;
        if (access == nullptr || processor == nullptr)
            return 0;
        notified.push_back(access->notifyPages);
        processor->SetResult(space->Perform(*access->request));
        return 0;
    }
    CRegCommandProcessor *processor = nullptr;
    CMemoryRegisterSpace *space = nullptr;
    std::vector<bool> notified;
};

// HostRequestChannel carries each request as a message to the host's main window. A field write
// makes two requests, a read then a write, so notifyPages is recorded twice. The changed byte
// shows that the answers came back through the window.
TEST_F(ProcessorTest, RequestsTravelToTheMainWindow)
{
    camvoy::ui::ScriptedHost host;
    FakeMainWindow window;
    host.SetMainWindow(&window);
    CRegCommandProcessor viaHost(sink, &map, HostRequestChannel(host));
    window.processor = &viaHost;
    window.space = &space;
    Store(0x10, {0x3C});
    tParsedCommand command;
    ASSERT_EQ(ParseCommand("w MODE.RUN 1", &map, command, true), 0u);
    EXPECT_EQ(viaHost.ExecuteCommand(command, true), 0u);
    EXPECT_EQ(space.ByteAt(0x10), 0x3D);
    EXPECT_EQ(window.notified, (std::vector {true, true}));
}

} // namespace
