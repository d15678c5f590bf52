// The binary-register camera model, its profile and the register map it is built from,
// without a line in between.

#include "models/profiles.h"
#include "models/register_camera.h"
#include "models/register_map_reader.h"
#include "models/simulated_device.h"

#include <gtest/gtest.h>

namespace camsim {
namespace {

// Builds a frame: start byte 0x5A, payload length as two little-endian bytes, payload, XOR of
// every payload byte, end byte 0xA5. Example: Read(0x80, 4) has payload 02 80 00 00 00 04 00,
// length 07 00 and checksum 02^80^04 = 86, which is the version request below.
std::string Frame(const std::string &payload)
{
    std::string frame = "\x5A";
    frame.push_back(static_cast<char>(payload.size() & 0xFF));
    frame.push_back(static_cast<char>(payload.size() >> 8));
    char sum = 0;
    for (char c : payload) {
        sum = static_cast<char>(sum ^ c);
    }
    return frame + payload + sum + "\xA5";
}

// A request payload is the command byte, the address as four little-endian bytes and the count as
// two little-endian bytes, which makes 7 bytes, followed by any data.
std::string Request(uint8_t command, uint32_t address, uint32_t count, const std::string &data)
{
    std::string payload(1, static_cast<char>(command));
    for (int i = 0; i < 4; ++i) {
        payload.push_back(static_cast<char>(address >> (8 * i)));
    }
    payload.push_back(static_cast<char>(count & 0xFF));
    payload.push_back(static_cast<char>(count >> 8));
    return Frame(payload + data);
}

std::string Read(uint32_t address, uint32_t count)
{
    // A read is command 2, carries no data, and asks for `count` bytes.
    return Request(2, address, count, {});
}

std::string Write(uint32_t address, const std::string &data)
{
    // A write is command 1, and its count is the size of the data it carries.
    return Request(1, address, static_cast<uint32_t>(data.size()), data);
}

std::string Status(uint8_t status)
{
    // A reply whose payload is only the status byte. Status(0) and Data("") build the same frame.
    return Frame(std::string(1, static_cast<char>(status)));
}

std::string Data(const std::string &bytes)
{
    // A successful read reply is status 0 followed by the bytes read.
    return Frame(std::string(1, '\0') + bytes);
}

std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    // Builds the string from byte values, so zero bytes and bytes above 0x7F are written plainly.
    return {bytes.begin(), bytes.end()};
}

// Loads the "pyral-lab" profile as a RegisterCamera. A load error is reported as a test failure,
// and the result is then null.
std::unique_ptr<RegisterCamera> Pyral()
{
    std::string error;
    auto model = LoadCamera("pyral-lab", &error);
    EXPECT_NE(model, nullptr) << error;
    return std::unique_ptr<RegisterCamera>(dynamic_cast<RegisterCamera *>(model.release()));
}

std::string Send(RegisterCamera &camera, const std::string &request)
{
    // Every request here must give exactly one exchange. Its reply is returned, or an empty string
    // if there was no exchange.
    const auto exchanges = camera.Receive(request);
    EXPECT_EQ(exchanges.size(), 1u);
    return exchanges.empty() ? std::string {} : exchanges.front().reply;
}

TEST(RegisterCamera, AnswersTheExampleFramesByteForByte)
{
    auto camera = Pyral();
    const std::string versionRequest
        = Bytes({0x5A, 0x07, 0x00, 0x02, 0x80, 0x00, 0x00, 0x00, 0x04, 0x00, 0x86, 0xA5});
    EXPECT_EQ(Read(0x80, 4), versionRequest);
    // The reply payload is status 0 followed by four data bytes, so the length is 5. A status of 0
    // adds nothing to the XOR.
    EXPECT_EQ(Send(*camera, versionRequest),
        Bytes({0x5A, 0x05, 0x00, 0x00, 0x10, 0xE7, 0x20, 0x10, 0x10 ^ 0xE7 ^ 0x20 ^ 0x10, 0xA5}));

    const std::string rateRequest
        = Bytes({0x5A, 0x08, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x0D, 0xA5});
    const auto exchanges = camera->Receive(rateRequest);
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].reply, Bytes({0x5A, 0x01, 0x00, 0x00, 0x00, 0xA5}));
    EXPECT_EQ(exchanges[0].command, rateRequest) << "the log keeps the frame as it came";
    // Register 1 receives 0x0C = 12, and 12 × 9600 = 115200. The exchange records the old line for
    // its reply, while Line() already holds the new rate.
    EXPECT_EQ(exchanges[0].line.baud, 9600u) << "the reply still goes out at the old rate";
    EXPECT_EQ(camera->Line().baud, 115200u);
}

TEST(RegisterCamera, AnswersEveryRequestThatDoesNotFitWithItsStatus)
{
    struct Case {
        const char *name;
        std::string request;
        std::string reply;
    };
    std::string badEnd = Read(0x80, 4);
    // badEnd replaces the end byte. badChecksum flips the low bit of the checksum, which is the
    // second-to-last byte.
    badEnd.back() = 0x55;
    std::string badChecksum = Read(0x80, 4);
    badChecksum[badChecksum.size() - 2] ^= 1;
    const Case cases[] = {
        {"bad end byte", badEnd, Status(0x01)},
        {"bad checksum", badChecksum, Status(0x02)},
        {"payload too short for a request", Frame(Bytes({0x02, 0x80})), Status(0x01)},
        {"unknown command", Request(3, 0x80, 4, {}), Status(0x10)},
        {"count 0", Read(0x80, 0), Status(0x22)},
        {"count 62", Read(0x1000, 62), Status(0x22)},
        {"read carrying data", Request(2, 0x80, 1, "x"), Status(0x01)},
        {"write short of its count", Request(1, 0xC0, 2, "x"), Status(0x01)},
        {"outside every register", Read(0x0004, 1), Status(0x22)},
        {"into a gap", Read(0x0070, 4), Status(0x22)},
        {"write to read-only", Write(0x0040, "x"), Status(0x21)},
        {"read of write-only", Read(0x0200, 1), Status(0x21)},
        {"rate the camera lacks", Write(0x0001, Bytes({3})), Status(0x22)},
        {"rate 0", Write(0x0001, Bytes({0})), Status(0x22)},
        {"save to bank 0", Write(0x0109, Bytes({0})), Status(0x22)},
        {"restore bank 9", Write(0x010A, Bytes({9})), Status(0x22)},
        {"synchronisation", Read(0, 1), Data(Bytes({1}))},
        {"across registers", Read(0x0280, 8), Data(Bytes({0, 0, 0, 0, 0, 8, 0x40, 4}))},
        {"write-only written", Write(0x0200, Bytes({0})), Status(0)},
    };
    // A new camera for each case keeps one case's writes from affecting the next.
    for (const auto &c : cases) {
        auto camera = Pyral();
        EXPECT_EQ(Send(*camera, c.request), c.reply) << c.name;
    }
}

TEST(RegisterCamera, AssemblesFramesAcrossReadsAndSkipsNoise)
{
    auto camera = Pyral();
    const std::string first = Read(0x0000, 1);
    const std::string second = Write(0x00C0, "abc");
    // Two noise bytes come before the start byte, and only 5 bytes of the frame follow, so no
    // exchange happens yet. The camera keeps the partial frame for the next call.
    EXPECT_TRUE(camera->Receive(std::string("\x00\x11", 2) + first.substr(0, 5)).empty());
    // The rest of the first frame, a stray byte and a whole second frame give two exchanges in
    // order. Each logged command is the frame alone, without the noise.
    const auto exchanges = camera->Receive(first.substr(5) + "\x13" + second);
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].command, first);
    EXPECT_EQ(exchanges[1].command, second);
    EXPECT_EQ(exchanges[1].reply, Status(0));
    // The write covers only three bytes, so the fourth and fifth bytes at 0xC0 keep their earlier
    // content.
    EXPECT_EQ(camera->Peek(0xC0, 5), "abcAL") << "over the start of the user text";
}

TEST(RegisterCamera, LengthBeyondAnyRequestIsRefusedAtOnce)
{
    auto camera = Pyral();
    // 5A FF 00 announces a 255-byte payload. The camera refuses it at once instead of waiting for
    // 255 bytes, so the valid read after it is found and answered on its own.
    const auto exchanges = camera->Receive(std::string("\x5A\xFF\x00", 3) + Read(0x80, 4));
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].reply, Status(0x01));
    EXPECT_EQ(exchanges[1].reply, Data(Bytes({0x10, 0xE7, 0x20, 0x10})));
}

TEST(RegisterCamera, RefusedWriteChangesNothing)
{
    auto camera = Pyral();
    // Save to bank 9 does not exist: the restore register written with it stays as it was.
    EXPECT_EQ(Send(*camera, Write(0x0109, Bytes({9, 1}))), Status(0x22));
    EXPECT_EQ(camera->Peek(0x0109, 2), std::string(2, '\0'));
    // A refused rate factor leaves both the register, at 1, and the line, at 9600, as they were.
    EXPECT_EQ(Send(*camera, Write(0x0001, Bytes({5}))), Status(0x22));
    EXPECT_EQ(camera->Peek(0x0001, 1), "\x01");
    EXPECT_EQ(camera->Line().baud, 9600u);
}

TEST(RegisterCamera, BanksSaveRestoreAndPowerUp)
{
    auto camera = Pyral();
    const auto shutter = [&camera] { return camera->Peek(0x0246, 2); };
    EXPECT_EQ(shutter(), Bytes({0xE8, 0x03}));
    // Sequence: write a value, save to bank 3, overwrite the value, write to 0x1000, then restore
    // bank 3. The saved value must return while 0x1000 keeps what was written.
    Send(*camera, Write(0x0246, Bytes({0xF4, 0x01})));
    Send(*camera, Write(0x0109, Bytes({3})));
    Send(*camera, Write(0x0246, Bytes({0x00, 0x01})));
    Send(*camera, Write(0x1000, "offsets"));
    EXPECT_EQ(Send(*camera, Write(0x010A, Bytes({3}))), Status(0));
    EXPECT_EQ(shutter(), Bytes({0xF4, 0x01}));
    EXPECT_EQ(camera->Peek(0x1000, 7), "offsets") << "other groups are left alone";
    EXPECT_EQ(camera->Peek(0x010A, 1), "\x03");

    // Restoring bank 5, which was never saved, brings back the factory value. The write at 0x010C
    // must then zero the seven bytes at 0x1000.
    Send(*camera, Write(0x010A, Bytes({5})));
    EXPECT_EQ(shutter(), Bytes({0xE8, 0x03})) << "a bank never saved gives the factory state";
    Send(*camera, Write(0x010C, Bytes({0})));
    EXPECT_EQ(camera->Peek(0x1000, 7), std::string(7, '\0'));

    // The rate is raised before the power cycle to show that power-up resets the line to 9600
    // anyway.
    Send(*camera, Write(0x0001, Bytes({12})));
    camera->PowerCycle();
    EXPECT_EQ(shutter(), Bytes({0xF4, 0x01})) << "the camera starts with what was saved last";
    EXPECT_EQ(camera->Line().baud, 9600u) << "every power-up starts at 9600";
}

TEST(RegisterCamera, PowerCycleForgetsHalfAFrame)
{
    auto camera = Pyral();
    // Six bytes of a 12-byte frame sit in the camera. Unless PowerCycle drops them, the next full
    // frame would be read as their continuation.
    EXPECT_TRUE(camera->Receive(Read(0x80, 4).substr(0, 6)).empty());
    camera->PowerCycle();
    EXPECT_EQ(Send(*camera, Read(0x80, 4)), Data(Bytes({0x10, 0xE7, 0x20, 0x10})));
}

// Faults as the device applies them; the line is the camera's own, so bytes pass unchanged.
TEST(RegisterCamera, FaultsSpoilTheFrame)
{
    const std::string good = Data(Bytes({0x10, 0xE7, 0x20, 0x10}));
    struct Case {
        Fault fault;
        std::string reply;
    };
    // The good frame is 10 bytes: a 3-byte header, a 5-byte payload, the checksum at index 8, and
    // the end byte.
    std::string badStart = good;
    badStart[0] = 0;
    std::string badChecksum = good;
    badChecksum[8] = static_cast<char>(~badChecksum[8]);
    std::string badEnd = good;
    badEnd.back() = 0;
    // WrongStatus(0), MissingCarriageReturn and LongReply(5) leave this frame unchanged. Its
    // status is already 0, it has no carriage return, and it is longer than 5 bytes.
    const Case cases[] = {
        {Fault::BadStartByte(), badStart},
        {Fault::BadChecksum(), badChecksum},
        {Fault::BadEndByte(), badEnd},
        {Fault::WrongStatus(0x22), Status(0x22)},
        {Fault::WrongStatus(0), good},
        {Fault::MissingCarriageReturn(), good},
        {Fault::LongReply(5), good},
    };
    SimulatedDevice device(LoadCamera("pyral-lab", nullptr), false);
    const auto reply = [&device] {
        std::string bytes;
        // Receive returns a plan of chunks for each reply. The lambda joins the bytes of every
        // chunk and ignores their timing.
        for (const auto &plan : device.Receive(Read(0x80, 4), LineSettings {})) {
            for (const auto &chunk : plan) {
                bytes += chunk.bytes;
            }
        }
        return bytes;
    };
    for (const auto &c : cases) {
        device.InjectFault(c.fault);
        EXPECT_EQ(reply(), c.reply) << static_cast<int>(c.fault.kind);
        EXPECT_EQ(reply(), good) << "one reply only";
    }

    // Padding to 68 bytes gives a 3-byte header, a 63-byte payload, the checksum and the end byte.
    // Status and data stay at bytes 3 to 7.
    device.InjectFault(Fault::LongReply(68));
    const std::string padded = reply();
    ASSERT_EQ(padded.size(), 68u);
    EXPECT_EQ(padded.substr(3, 5), good.substr(3, 5)) << "status and data come first";
    EXPECT_EQ(static_cast<uint8_t>(padded[1]), 63) << "the frame announces what it carries";
    EXPECT_EQ(padded, Frame(padded.substr(3, 63))) << "checksum and end byte stay right";
}

// The simulator reads maps with the program's loader; what matters here is what it serves.
TEST(RegisterMapReader, ServesTheRegistersTheProgramReads)
{
    // The registers come back sorted by address. Addresses without "0x" are still hex, so "40" is
    // 0x40, and access letters work in either case.
    const char *text = R"(<CameraType Name="X">
        <Registers>
          <Zone Name="A" AddressBegin="0" AddressEnd="FF">
            <Register Name="R1" AccessRight="rw" Address="0x0012" DataSize="16" Length="2" DataType="hex"/>
            <Register Name="R0" AccessRight="RO" Address="0" DataSize="32" Length="1" DataType="hex"/>
            <Register Name="R3" AccessRight="WO" Address="40" DataSize="8" Length="3" DataType="str"/>
          </Zone>
        </Registers>
      </CameraType>)";
    std::string error;
    const auto map = ReadRegisterMap(text, &error);
    ASSERT_TRUE(map) << error;
    ASSERT_EQ(map->size(), 3u);
    EXPECT_EQ((*map)[0].name, "R0");
    EXPECT_EQ((*map)[0].access, kAccessRead);
    EXPECT_EQ((*map)[1].address, 0x12u);
    // Two items of 16 bits each make 4 bytes.
    EXPECT_EQ((*map)[1].Bytes(), 4u);
    EXPECT_EQ((*map)[1].access, kAccessRead | kAccessWrite);
    EXPECT_EQ((*map)[2].address, 0x40u);
    EXPECT_EQ((*map)[2].access, kAccessWrite);

    // A camera type with no Registers element gives an empty map, not an error.
    const auto empty = ReadRegisterMap("<CameraType Name=\"X\"/>", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(RegisterMapReader, RefusesWhatTheProgramRefuses)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"<Camera Name=\"X\"/>", "CameraType"},
        {"<CameraType Name=\"X\">", "XML"},
        // The program's message and suffix, with the line of the register at fault.
        {"<CameraType Name=\"X\"><Registers><Zone Name=\"Z\" AddressBegin=\"0\" "
         "AddressEnd=\"FF\">\n<Register Name=\"R\" AccessRight=\"RW\" Address=\"1\" "
         "DataSize=\"12\" Length=\"1\" DataType=\"hex\"/></Zone></Registers></CameraType>",
            "line 2: "},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_FALSE(ReadRegisterMap(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(RegisterProfiles, MalformedProfilesAreRefusedWithTheirLine)
{
    struct Case {
        std::string text;
        int line;
        const char *message;
    };
    const std::string head = "protocol registers\nmap pyral-lab.xml\n";
    // Each case must make CameraFromText return null with an error that starts with "test:LINE: ".
    // Rows after the existing comment pass the syntax check and fail against the register map.
    const Case cases[] = {
        {"protocol registers\n", 1, "names no register map"},
        {head + "map other.xml\n", 3, "one register map"},
        {head + "frobnicate 1\n", 3, "unknown directive"},
        {head + "text 40\n", 3, "ADDRESS TEXT"},
        {head + "value 80\n", 3, "ADDRESS WORD"},
        {head + "value 80 12345678A\n", 3, "no hexadecimal word"},
        {head + "baud 1 2 4\n", 3, "factor 1"},
        {head + "baud 1 1 0\n", 3, "bad rate factor"},
        {head + "baud 1 1\nbaud 1 1\n", 4, "one baud register"},
        {head + "group g 200\n", 3, "NAME FIRST LAST"},
        {head + "group g 300 200\n", 3, "NAME FIRST LAST"},
        {head + "group g 200 300\ngroup g 200 300\n", 4, "given twice"},
        {head + "save 109 nothing 1 4\n", 3, "unknown group"},
        {head + "group g 200 300\nsave 109 g 4 1\n", 4, "bad bank range"},
        {head + "group g 200 300\nsave 109 g 1\n", 4, "ADDRESS GROUP FIRST LAST"},
        // Checked against the map when the camera is built:
        {head + "value 4 1\n", 3, "no register at 0004"},
        {head + "value 80 1 2 3\n", 3, "no register at 0088"},
        {head + "value 82 1\n", 3, "inside a word"},
        {head + "value 240 10000\n", 3, "too wide"},
        {head + "text 70 ABCDEF\n", 3, "outside the registers"},
        {head + "baud 40 1\n", 3, "no writable register starts at 0040"},
        {head + "group g 200 300\nsave 10 g 1 4\n", 4, "no writable register starts at 0010"},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(CameraFromText(c.text, "test", &error), nullptr) << c.text;
        const std::string where = "test:" + std::to_string(c.line) + ": ";
        EXPECT_TRUE(error.starts_with(where)) << c.text << " gave: " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    // An unknown protocol and a missing map file are refused too. The missing file's name appears
    // in the error.
    EXPECT_EQ(CameraFromText("protocol cmd\n", "test", &error), nullptr);
    EXPECT_NE(error.find("unknown protocol"), std::string::npos) << error;
    EXPECT_EQ(CameraFromText("protocol registers\nmap none.xml\n", "test", &error), nullptr);
    EXPECT_NE(error.find("none.xml"), std::string::npos) << error;
}

TEST(RegisterProfiles, ProfileFileFindsItsMapBesideIt)
{
    std::string error;
    // The profile's map is looked up in the profile file's own folder.
    auto model = LoadCamera(CAMVOY_TEST_DATA "/registers.camsim", &error);
    ASSERT_NE(model, nullptr) << error;
    auto &camera = dynamic_cast<RegisterCamera &>(*model);
    EXPECT_EQ(Send(camera, Read(0x10, 2)), Data(Bytes({0x34, 0x12})));
    // A one-byte read at 0x12 is refused with status 0x22.
    EXPECT_EQ(Send(camera, Read(0x12, 1)), Status(0x22));

    EXPECT_EQ(LoadCamera(CAMVOY_TEST_DATA "/broken-map.camsim", &error), nullptr);
    // Errors from the map keep the map's file name and the line of the fault.
    EXPECT_NE(error.find("broken.xml: line 4: "), std::string::npos) << error;
}

} // namespace
} // namespace camsim
