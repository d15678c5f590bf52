/*
 * Checks that register maps are loaded from XML text or files into a CRegisterMap, that faults are
 * reported, and that a map is listed as text. LoadRegisterMapText returns a RegisterMapLoad with
 * an outcome, whether a Registers element was read, where the XML broke, and a list of faults,
 * each with a code, a suffix and a line. Any fault makes the outcome Rejected, yet the sound
 * zones, registers and fields stay in the map. Document, InCtrl and Reg build texts from
 * fragments, so each case differs from a valid map by one element or attribute. With a
 * ScriptedHost, LoadRegisterMap shows one message box per fault. The last test checks the shipped
 * PYRAL map.
 */
#include "terminal/regmap/map_listing.h"
#include "terminal/regmap/register_map_boxes.h"
#include "terminal/regmap/register_map_file.h"
#include "terminal/regmap/regmap_messages.h"
#include "terminal/regmap/regmap_types.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace camvoy::terminal;

namespace {

// Wraps register text in a CameraType root named PYRAL and a Registers element, with a line break
// before and after the fragment.
std::string Document(const std::string &registers)
{
    return "<CameraType Name=\"PYRAL\">\n<Registers>\n" + registers
        + "\n</Registers>\n</CameraType>\n";
}

// A zone CTRL over 0x0000 to 0x00FF holding the given registers.
std::string InCtrl(const std::string &registers)
{
    return "<Zone Name=\"CTRL\" AddressBegin=\"0000\" AddressEnd=\"00FF\">" + registers + "</Zone>";
}

// Builds one Register element. Fields go inside it, so an empty default gives a register without
// fields.
std::string Reg(const std::string &attributes, const std::string &fields = "")
{
    return "<Register " + attributes + ">" + fields + "</Register>";
}

// A valid 8-bit, one-word MODE at 0x10 with hex display. The fault cases keep it beside a faulty
// register, so the faulty one alone can be seen to be dropped.
const char *const kMode = "Name=\"MODE\" AccessRight=\"RW\" Address=\"0010\" DataSize=\"8\" "
                          "Length=\"1\" DataType=\"hex\" Comment=\"Mode\"";

// RUN is written before SPEED. The loaded map returns SPEED first, as the first test checks.
std::string FieldsOfMode()
{
    return "<Field Name=\"RUN\" FirstBit=\"0\" BitSize=\"1\" DataType=\"bin\"/>"
           "<Field Name=\"SPEED\" FirstBit=\"4\" BitSize=\"4\" DataType=\"dec\"/>";
}

// One line per fault, made of the code and then the suffix, so a case can compare all its faults
// as one string, for example "30040 in Zone: CTRL; Reg: GAIN".
std::string Faults(const RegisterMapLoad &load)
{
    std::string text;
    for (const RegisterMapFault &fault : load.faults)
        text += std::to_string(fault.code) + fault.suffix + "\n";
    return text;
}

} // namespace

// AccessRight "RW" sets both the read and the write bit. The fields come back SPEED first,
// although the document lists RUN first.
TEST(RegisterMapFile, ReadsTheExampleFragment)
{
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMapText(Document(InCtrl(Reg(kMode, FieldsOfMode()))), map);
    ASSERT_TRUE(load.Accepted()) << Faults(load);
    EXPECT_TRUE(load.registersRead);
    ASSERT_EQ(map.GetZoneCount(), 1u);
    CRegisterZone *zone = map.FindZoneByName("CTRL");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetEndAddress(), 0xFFu);
    CRegister *mode = zone->FindRegisterByName("MODE");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetAddress(), 0x10u);
    EXPECT_EQ(mode->GetDataSize(), 8u);
    EXPECT_EQ(mode->GetLength(), 1u);
    EXPECT_EQ(mode->GetAccessRight(), REG_ACCESS_READ | REG_ACCESS_WRITE);
    EXPECT_EQ(mode->GetDisplayType(), REGTYPE_HEX);
    EXPECT_EQ(mode->GetComment(), "Mode");
    ASSERT_EQ(mode->GetFieldCount(), 2u);
    EXPECT_EQ(mode->GetFieldAt(0)->GetName(), "SPEED");
    EXPECT_EQ(mode->GetFieldAt(0)->GetDisplayType(), REGTYPE_DEC);
    EXPECT_EQ(mode->GetFieldAt(1)->GetName(), "RUN");
}

// Element names in any case; text, comments and unknown elements at every level are passed
// over; attribute names are taken as written.
TEST(RegisterMapFile, SkipsWhatIsNotPartOfTheMap)
{
    // The text mixes cases in element names and adds a prolog, comments, an IHM element, stray
    // text and unknown elements. Only the lower-case "name" attribute of the second register must
    // produce a fault.
    std::string text = "<?xml version=\"1.0\"?>\n<!-- map -->\n"
                       "<cameratype Name=\"X\"><IHM><GAIN/></IHM>text<REGISTERS>"
                       "<Note/><ZONE Name=\"A\" AddressBegin=\"0\" AddressEnd=\"F\">text<!-- c -->"
                       "<Other/><register Name=\"R\" AccessRight=\"ro\" Address=\"1\" "
                       "DataSize=\"8\" Length=\"1\" DataType=\"DEC\"><Bits/>"
                       "<FIELD Name=\"F\" FirstBit=\"0\" BitSize=\"2\" DataType=\"Signed\"/>"
                       "</register><Register name=\"lower\"/></ZONE></REGISTERS></cameratype>";
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMapText(text, map);
    // The lower-case "name" is not the attribute "Name".
    EXPECT_EQ(Faults(load), "30036 in Zone: A; Reg: ?\n");
    // The register R is kept. Attribute values ignore case: "ro" means read only, and "Signed"
    // selects the signed display.
    CRegister *reg
        = map.FindZoneByName("A") ? map.FindZoneByName("A")->FindRegisterByName("R") : nullptr;
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetAccessRight(), REG_ACCESS_READ);
    ASSERT_NE(reg->FindFieldByName("F"), nullptr);
    EXPECT_EQ(reg->FindFieldByName("F")->GetDisplayType(), REGTYPE_SIGNED);
}

// In every one of these cases the load has no fault and no zone. Only broken XML gives NotXml,
// including text after the root. Only a different root gives NotCameraType. Only the first
// Registers element is read, so the attribute-less Zone in a second one is never checked.
TEST(RegisterMapFile, DocumentOutcomes)
{
    struct Case {
        const char *label;
        std::string text;
        RegisterMapOutcome outcome;
        bool registersRead;
    };
    const Case cases[] = {
        {"empty text", "", RegisterMapOutcome::NotXml, false},
        {"unclosed element", "<CameraType Name=\"A\"><Registers>", RegisterMapOutcome::NotXml,
            false},
        {"two roots", "<CameraType Name=\"A\"/><CameraType Name=\"B\"/>",
            RegisterMapOutcome::NotXml, false},
        {"text beside the root", "<CameraType Name=\"A\"/>tail", RegisterMapOutcome::NotXml, false},
        {"other root", "<Camera Name=\"A\"><Registers/></Camera>",
            RegisterMapOutcome::NotCameraType, false},
        {"no Registers", "<CameraType Name=\"A\"><IHM/></CameraType>", RegisterMapOutcome::Accepted,
            false},
        // Without a name nothing more is read, not even a faulty map.
        {"root without Name",
            "<CameraType Comment=\"c\"><Registers><Zone/></Registers></CameraType>",
            RegisterMapOutcome::Accepted, false},
        {"second Registers ignored",
            "<CameraType Name=\"A\"><Registers/><Registers><Zone/></Registers></CameraType>",
            RegisterMapOutcome::Accepted, true},
    };
    for (const Case &c : cases) {
        CRegisterMap map;
        RegisterMapLoad load = LoadRegisterMapText(c.text, map);
        EXPECT_EQ(load.outcome, c.outcome) << c.label;
        EXPECT_EQ(load.registersRead, c.registersRead) << c.label;
        EXPECT_TRUE(load.faults.empty()) << c.label;
        EXPECT_EQ(map.GetZoneCount(), 0u) << c.label;
    }
}

TEST(RegisterMapFile, ReportsWhereTheXmlIsBroken)
{
    CRegisterMap map;
    RegisterMapLoad load
        = LoadRegisterMapText("<CameraType Name=\"A\">\n\n<Registers>\n</Zone>", map);
    EXPECT_EQ(load.outcome, RegisterMapOutcome::NotXml);
    EXPECT_FALSE(load.xmlError.empty());
    EXPECT_EQ(load.xmlErrorLine, 4u);
}

// The address keeps only hex digits and drops the rest: "0x0012" and "12h" both give 0x12, "1:2
// 3-4" gives 0x1234, and "zz" gives 0. In "ab0000FF00" only the low 32 bits, 0x0000FF00, remain.
// An unknown access right gives 0. DataSize with spaces around it and Length with a "+" are
// accepted.
TEST(RegisterMapFile, AttributeValues)
{
    struct Case {
        const char *attributes;
        uint32_t address;
        uint16_t access;
        uint16_t type;
    };
    const Case cases[] = {
        {"Address=\"0x0012\" AccessRight=\"rw\" DataType=\"hex\"", 0x12, 3, REGTYPE_HEX},
        {"Address=\"12h\" AccessRight=\"RD\" DataType=\"BIN\"", 0x12, 0, REGTYPE_BIN},
        {"Address=\"zz\" AccessRight=\"Wo\" DataType=\"Str\"", 0x0, 2, REGTYPE_STR},
        {"Address=\"1:2 3-4\" AccessRight=\"\" DataType=\"sIgNeD\"", 0x1234, 0, REGTYPE_SIGNED},
        {"Address=\"ab0000FF00\" AccessRight=\"RO\" DataType=\"dec\"", 0x0000FF00, 1, REGTYPE_DEC},
    };
    for (const Case &c : cases) {
        std::string zone = "<Zone Name=\"Z\" AddressBegin=\"0\" AddressEnd=\"FFFFFFFF\">"
            + Reg(std::string("Name=\"R\" DataSize=\" 8 \" Length=\"+1\" ") + c.attributes)
            + "</Zone>";
        CRegisterMap map;
        RegisterMapLoad load = LoadRegisterMapText(Document(zone), map);
        ASSERT_TRUE(load.Accepted()) << c.attributes << Faults(load);
        CRegister *reg = map.GetZoneAt(0)->FindRegisterByName("R");
        ASSERT_NE(reg, nullptr) << c.attributes;
        EXPECT_EQ(reg->GetAddress(), c.address) << c.attributes;
        EXPECT_EQ(reg->GetAccessRight(), c.access) << c.attributes;
        EXPECT_EQ(reg->GetDisplayType(), c.type) << c.attributes;
    }
}

// Whitespace around the number and one sign are allowed, across the whole int32 range. Overflow,
// hex, inner spaces, an empty text and a lone sign are refused.
TEST(RegisterMapFile, DecimalText)
{
    struct Case {
        const char *text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {{"16", true, 16}, {" -3\t", true, -3}, {"+7", true, 7},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"eight", false, 0},
        {"8.0", false, 0}, {"0x10", false, 0}, {"", false, 0}, {"-", false, 0}, {"1 6", false, 0}};
    for (const Case &c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseRegmapDecimal(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// One fault each: its code and suffix, and what stays in the map.
TEST(RegisterMapFile, FaultsDropWhatTheyConcern)
{
    const std::string mode = Reg(kMode, FieldsOfMode());
    const std::string zoneB = "<Zone Name=\"B\" AddressBegin=\"0100\" AddressEnd=\"01FF\"/>";
    struct Case {
        const char *label;
        std::string registers;
        std::string fault;
        std::vector<std::string> zones; // names kept, in address order
        std::vector<std::string> registersOfCtrl;
        // The number of fields kept in MODE; 0 when CTRL or MODE is gone.
        size_t fieldsOfMode;
    };
    // Places MODE beside one faulty register in CTRL, so the expected result is always CTRL
    // holding only MODE with its two fields.
    auto withMode = [&](const std::string &attributes) { return InCtrl(mode + Reg(attributes)); };
    // A faulty zone drops with all its registers while zone B stays; a zone ending before it
    // begins loses its MODE too. A zone overlapping both CTRL and B is dropped and the others are
    // kept in address order. G at 0x0E is 32 bits wide, spans 0x0E to 0x11 and so covers MODE. A
    // field at bits 3 to 4 meets SPEED. A field starting at bit 5 with 4 bits needs bit 8, beyond
    // MODE's 8 bits. Field faults use the register and field suffix instead of the zone suffix.
    const Case cases[] = {
        {"zone without name", "<Zone AddressBegin=\"0\" AddressEnd=\"F\"/>" + zoneB,
            "30036 in Zone: ?\n", {"B"}, {}, 0},
        {"zone without begin", "<Zone Name=\"A\" AddressEnd=\"F\"/>" + zoneB, "30037 in Zone: A\n",
            {"B"}, {}, 0},
        {"zone without end", "<Zone Name=\"A\" AddressBegin=\"0\"/>" + zoneB, "30038 in Zone: A\n",
            {"B"}, {}, 0},
        {"zone ending before it begins",
            "<Zone Name=\"CTRL\" AddressBegin=\"00FF\" AddressEnd=\"0010\">" + mode + "</Zone>"
                + zoneB,
            "30038 in Zone: CTRL\n", {"B"}, {}, 0},
        {"zone of the same name",
            InCtrl(mode) + "<Zone Name=\"CTRL\" AddressBegin=\"0200\" AddressEnd=\"02FF\"/>",
            "30028 in Zone: CTRL\n", {"CTRL"}, {"MODE"}, 2},
        {"overlapping zone",
            InCtrl(mode) + zoneB + "<Zone Name=\"C\" AddressBegin=\"00F0\" AddressEnd=\"010F\"/>",
            "30046 in Zone: C\n", {"CTRL", "B"}, {"MODE"}, 2},
        {"register without name",
            withMode("AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" Length=\"1\" "
                     "DataType=\"hex\""),
            "30036 in Zone: CTRL; Reg: ?\n", {"CTRL"}, {"MODE"}, 2},
        {"register without access right",
            withMode("Name=\"G\" Address=\"20\" DataSize=\"8\" Length=\"1\" DataType=\"hex\""),
            "30039 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"register without address",
            withMode("Name=\"G\" AccessRight=\"RW\" DataSize=\"8\" Length=\"1\" DataType=\"hex\""),
            "30037 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"register outside its zone",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"0100\" DataSize=\"8\" Length=\"1\" "
                     "DataType=\"hex\""),
            "30042 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"data size twelve",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"12\" Length=\"1\" "
                     "DataType=\"hex\""),
            "30049 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"data size written as a word",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"eight\" "
                     "Length=\"1\" DataType=\"hex\""),
            "30049 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"register without length",
            withMode("Name=\"GAIN\" AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" "
                     "DataType=\"hex\""),
            "30040 in Zone: CTRL; Reg: GAIN\n", {"CTRL"}, {"MODE"}, 2},
        {"length of no words",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" Length=\"0\" "
                     "DataType=\"hex\""),
            "30040 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"negative length",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" Length=\"-1\" "
                     "DataType=\"hex\""),
            "30040 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"unknown data type",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" Length=\"1\" "
                     "DataType=\"float\""),
            "30041 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"str with size 16",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"20\" DataSize=\"16\" Length=\"4\" "
                     "DataType=\"str\""),
            "30041 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"register of the same name",
            withMode("Name=\"MODE\" AccessRight=\"RW\" Address=\"20\" DataSize=\"8\" "
                     "Length=\"1\" DataType=\"hex\""),
            "30029 in Zone: CTRL; Reg: MODE\n", {"CTRL"}, {"MODE"}, 2},
        {"register at the same address",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"10\" DataSize=\"8\" Length=\"1\" "
                     "DataType=\"hex\""),
            "30030 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"overlapping register",
            withMode("Name=\"G\" AccessRight=\"RW\" Address=\"0E\" DataSize=\"32\" Length=\"1\" "
                     "DataType=\"hex\""),
            "30031 in Zone: CTRL; Reg: G\n", {"CTRL"}, {"MODE"}, 2},
        {"field without name",
            InCtrl(Reg(
                kMode, FieldsOfMode() + "<Field FirstBit=\"1\" BitSize=\"1\" DataType=\"bin\"/>")),
            "30036 in Reg:MODE; BitField:?\n", {"CTRL"}, {"MODE"}, 2},
        {"field without first bit",
            InCtrl(
                Reg(kMode, FieldsOfMode() + "<Field Name=\"X\" BitSize=\"1\" DataType=\"bin\"/>")),
            "30043 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 2},
        {"first bit not a number",
            InCtrl(Reg(kMode,
                FieldsOfMode()
                    + "<Field Name=\"X\" FirstBit=\"one\" BitSize=\"1\" DataType=\"bin\"/>")),
            "30043 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 2},
        {"field without bit size",
            InCtrl(
                Reg(kMode, FieldsOfMode() + "<Field Name=\"X\" FirstBit=\"1\" DataType=\"bin\"/>")),
            "30044 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 2},
        {"field without data type",
            InCtrl(Reg(kMode, FieldsOfMode() + "<Field Name=\"X\" FirstBit=\"1\" BitSize=\"1\"/>")),
            "30041 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 2},
        {"field of the same name",
            InCtrl(Reg(kMode,
                FieldsOfMode()
                    + "<Field Name=\"RUN\" FirstBit=\"1\" BitSize=\"1\" DataType=\"bin\"/>")),
            "30032 in Reg:MODE; BitField:RUN\n", {"CTRL"}, {"MODE"}, 2},
        {"overlapping field",
            InCtrl(Reg(kMode,
                FieldsOfMode()
                    + "<Field Name=\"X\" FirstBit=\"3\" BitSize=\"2\" DataType=\"bin\"/>")),
            "30033 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 2},
        {"field beyond the word",
            InCtrl(Reg(kMode, "<Field Name=\"X\" FirstBit=\"5\" BitSize=\"4\" DataType=\"bin\"/>")),
            "30048 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 0},
        {"negative first bit",
            InCtrl(
                Reg(kMode, "<Field Name=\"X\" FirstBit=\"-1\" BitSize=\"2\" DataType=\"bin\"/>")),
            "30048 in Reg:MODE; BitField:X\n", {"CTRL"}, {"MODE"}, 0},
    };
    // Each case must be Rejected and must give exactly its one fault line, its kept zones, CTRL's
    // registers and MODE's field count.
    for (const Case &c : cases) {
        CRegisterMap map;
        RegisterMapLoad load = LoadRegisterMapText(Document(c.registers), map);
        EXPECT_EQ(load.outcome, RegisterMapOutcome::Rejected) << c.label;
        EXPECT_EQ(Faults(load), c.fault) << c.label;
        std::vector<std::string> zones;
        for (size_t i = 0; i < map.GetZoneCount(); ++i)
            zones.push_back(map.GetZoneAt(i)->GetName());
        EXPECT_EQ(zones, c.zones) << c.label;
        std::vector<std::string> registers;
        size_t fields = 0;
        if (CRegisterZone *ctrl = map.FindZoneByName("CTRL")) {
            for (size_t i = 0; i < ctrl->GetRegisterCount(); ++i)
                registers.push_back(ctrl->GetRegisterAt(i)->GetName());
            if (CRegister *reg = ctrl->FindRegisterByName("MODE"))
                fields = reg->GetFieldCount();
        }
        EXPECT_EQ(registers, c.registersOfCtrl) << c.label;
        EXPECT_EQ(fields, c.fieldsOfMode) << c.label;
    }
}

// A register of Length 4 keeps no fields. Each field is reported with the length code 30040, and
// the unnamed one shows as "?".
TEST(RegisterMapFile, FieldsOfABlockAreItsLengthFault)
{
    std::string table = Reg("Name=\"TABLE\" AccessRight=\"RW\" Address=\"40\" DataSize=\"8\" "
                            "Length=\"4\" DataType=\"hex\"",
        "<Field Name=\"LOW\" FirstBit=\"0\" BitSize=\"4\" DataType=\"hex\"/>"
        "<Field FirstBit=\"4\" BitSize=\"4\" DataType=\"hex\"/>");
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMapText(Document(InCtrl(table)), map);
    EXPECT_EQ(Faults(load), "30040 in Reg:TABLE; BitField:LOW\n30040 in Reg:TABLE; BitField:?\n");
    CRegister *reg = map.GetZoneAt(0)->FindRegisterByName("TABLE");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetFieldCount(), 0u);
}

// Every fault is recorded, in document order, with the line of its element; the later,
// correct elements are still read, and the load is rejected.
TEST(RegisterMapFile, EveryFaultCountsAndTheRestIsRead)
{
    std::string text = "<CameraType Name=\"PYRAL\">\n"
                       "<Registers>\n"
                       "<Zone Name=\"A\" AddressBegin=\"10\" AddressEnd=\"0\"/>\n"
                       "<Zone Name=\"CTRL\" AddressBegin=\"0\" AddressEnd=\"FF\">\n"
                       "  <Register Name=\"GAIN\" AccessRight=\"RW\" Address=\"20\"\n"
                       "            DataSize=\"8\" DataType=\"dec\"/>\n"
                       "  <Register Name=\"MODE\" AccessRight=\"RW\" Address=\"10\" DataSize=\"8\" "
                       "Length=\"1\" DataType=\"hex\"/>\n"
                       "</Zone>\n"
                       "</Registers>\n"
                       "</CameraType>\n";
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMapText(text, map);
    EXPECT_FALSE(load.Accepted());
    ASSERT_EQ(load.faults.size(), 2u);
    EXPECT_EQ(load.faults[0].code, 30038u);
    EXPECT_EQ(load.faults[0].suffixId, kZoneSuffix);
    EXPECT_EQ(load.faults[0].line, 3u);
    EXPECT_EQ(load.faults[1].code, 30040u);
    EXPECT_EQ(load.faults[1].suffixId, kRegisterSuffix);
    EXPECT_EQ(load.faults[1].line, 5u);
    ASSERT_NE(map.FindZoneByName("CTRL"), nullptr);
    EXPECT_NE(map.FindZoneByName("CTRL")->FindRegisterByName("MODE"), nullptr);
}

TEST(RegisterMapFile, EveryFaultHasItsMessage)
{
    // Each fault code and each of the three suffix ids must have a message text.
    for (uint32_t code : {30028u, 30029u, 30030u, 30031u, 30032u, 30033u, 30036u, 30037u, 30038u,
             30039u, 30040u, 30041u, 30042u, 30043u, 30044u, 30046u, 30048u, 30049u, kFieldSuffix,
             kRegisterSuffix, kZoneSuffix}) {
        EXPECT_TRUE(RegmapMessage(code).has_value()) << code;
    }
}

// A "%" in a name read from a file stays a character.
TEST(RegisterMapFile, SuffixNamesAreInsertedAsWritten)
{
    // Names are inserted as they are written, "%" included. With one name, the field suffix keeps
    // its second slot as "%s".
    EXPECT_EQ(FormatRegmapSuffix(kRegisterSuffix, {"Z%s", "%d%n"}), " in Zone: Z%s; Reg: %d%n");
    EXPECT_EQ(FormatRegmapSuffix(kFieldSuffix, {"R"}), " in Reg:R; BitField:%s");
}

TEST(RegisterMapBoxes, OneBoxPerFaultWithMessageAndSuffix)
{
    // The process id in the file name keeps test runs that overlap from writing the same file.
    std::string path = std::filesystem::temp_directory_path()
        / ("regmap_boxes_" + std::to_string(::getpid()) + ".xml");
    {
        std::ofstream file(path);
        file << Document(InCtrl(Reg("Name=\"GAIN\" AccessRight=\"RW\" Address=\"20\" "
                                    "DataSize=\"8\" DataType=\"dec\"")
            + Reg("Name=\"G2\" AccessRight=\"RW\" Address=\"0200\" DataSize=\"8\" Length=\"1\" "
                  "DataType=\"dec\"")));
    }
    camvoy::ui::ScriptedHost host;
    CRegisterMap map;
    // Two faults make two boxes, each the fault's message followed by its suffix: GAIN lacks
    // Length, and G2 at 0x0200 lies outside CTRL's 0x00FF. LoadRegisterMap returns false and each
    // box has only an OK button.
    EXPECT_FALSE(LoadRegisterMap(path, map, host));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Bad length attribute in Zone: CTRL; Reg: GAIN");
    EXPECT_EQ(host.messages[1].text, "adress out of range in Zone: CTRL; Reg: G2");
    EXPECT_EQ(host.messages[0].flags & camvoy::ui::mb::kButtonsMask, camvoy::ui::mb::kOk);
    std::remove(path.c_str());
}

TEST(RegisterMapBoxes, FilesThatAreNoMapShowNothing)
{
    // A missing file is Unreadable with a nonzero fileError. No box is shown for that, for broken
    // XML or for a foreign root; boxes come only from map faults.
    std::string missing = std::filesystem::temp_directory_path() / "regmap_no_such_file.xml";
    camvoy::ui::ScriptedHost host;
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMap(missing, map);
    EXPECT_EQ(load.outcome, RegisterMapOutcome::Unreadable);
    EXPECT_NE(load.fileError, 0);
    EXPECT_FALSE(LoadRegisterMap(missing, map, host));
    EXPECT_FALSE(ShowRegisterMapFaults(host, LoadRegisterMapText("<a><b></a>", map)));
    EXPECT_FALSE(ShowRegisterMapFaults(host, LoadRegisterMapText("<Other Name=\"x\"/>", map)));
    EXPECT_TRUE(host.messages.empty());
}

TEST(MapListing, ListsZonesRegistersAndFields)
{
    // MODE's display is changed after loading, so the listing must print the current type, signed.
    // AccessRight "none" is accepted and printed as an empty right. A length of 1 reads "byte",
    // and 100 reads "bytes". Addresses are padded to at least four hex digits. A zone or register
    // without a comment prints an empty "Descr : ".
    std::string registers = Reg(kMode, FieldsOfMode())
        + "<Register Name=\"TABLE\" AccessRight=\"none\" Address=\"80\" DataSize=\"16\" "
          "Length=\"100\" DataType=\"dec\"/>";
    std::string text = Document(InCtrl(registers)
        + "<Zone Name=\"LUT\" AddressBegin=\"12000\" AddressEnd=\"12FFF\" Comment=\"Table\"/>");
    CRegisterMap map;
    ASSERT_TRUE(LoadRegisterMapText(text, map).Accepted());
    map.GetZoneAt(0)->FindRegisterByName("MODE")->SetDisplayType(REGTYPE_SIGNED);
    MapListing listing = FormatMapListing(map);
    EXPECT_EQ(listing.heading, "{Zones} [Registers] <Fields> :\n---------");
    EXPECT_EQ(listing.body,
        "\n{ CTRL }\nDescr : \nFirst Addr : 0000 h\nLast Addr : 00FF h\n"
        "\n\t[ MODE ]\n\tDescr : Mode\n\tAddr : 0010 h\n\tAccess Right : RW\n"
        "\tData size : 8 bits\n\tLength : 1 byte\n\tData Type : signed\n"
        "\n\t\t< SPEED >\n\t\t->First Bit : 4\n\t\t->Field length : 4\n\t\t->Data Type : dec\n"
        "\n\t\t< RUN >\n\t\t->First Bit : 0\n\t\t->Field length : 1\n\t\t->Data Type : bin\n"
        "\n\t[ TABLE ]\n\tDescr : \n\tAddr : 0080 h\n\tAccess Right : \n"
        "\tData size : 16 bits\n\tLength : 100 bytes\n\tData Type : dec\n"
        "\n{ LUT }\nDescr : Table\nFirst Addr : 12000 h\nLast Addr : 12FFF h");
}

TEST(MapListing, EmptyMapHasOnlyTheHeading)
{
    CRegisterMap map;
    // A map with no zones still gets the heading, and its body is empty.
    MapListing listing = FormatMapListing(map);
    EXPECT_FALSE(listing.heading.empty());
    EXPECT_EQ(listing.body, "");
}

// The shipped PYRAL file carries every register and field the PYRAL driver uses, with the
// sizes it relies on.
TEST(ShippedRegisterMap, PyralCarriesWhatTheDriverUses)
{
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMap(CAMVOY_SOURCE_DIR "/config/pyral.xml", map);
    ASSERT_TRUE(load.Accepted()) << Faults(load);
    struct Use {
        uint32_t address;
        uint32_t bytes; // the register's whole span
        std::vector<uint32_t> fields; // first bits
    };
    // Each entry gives an address, the register's span in bytes, and the first bits of its fields.
    // The span is EndAddress minus the address, so the 2048-byte register at 0x1000 ends at
    // 0x1800.
    const Use uses[] = {{0x0001, 1, {}}, {0x0040, 51, {}}, {0x0080, 8, {}}, {0x00C0, 51, {}},
        {0x0100, 4, {8, 9, 10, 11, 12}}, {0x0109, 1, {}}, {0x010A, 1, {}}, {0x010B, 1, {}},
        {0x010C, 1, {}}, {0x010D, 1, {}}, {0x010E, 1, {}}, {0x0200, 1, {}},
        {0x0202, 2, {0, 1, 2, 3}}, {0x0204, 2, {0, 2, 4, 5, 8, 9, 10}}, {0x0240, 2, {}},
        {0x0242, 2, {}}, {0x0244, 2, {}}, {0x0246, 2, {}}, {0x0248, 2, {}}, {0x0280, 8, {}},
        {0x0288, 1, {}}, {0x0289, 1, {}}, {0x02C0, 2, {}}, {0x02C2, 2, {}}, {0x02C4, 1, {0, 1}},
        {0x0300, 1, {}}, {0x1000, 2048, {}}, {0x2000, 8192, {}}};
    for (const Use &use : uses) {
        // The register is found through its zone by address. It must start exactly at the address,
        // not merely contain it.
        CRegisterZone *zone = map.FindZoneByAddress(use.address);
        CRegister *reg = zone ? zone->FindRegisterByAddress(use.address) : nullptr;
        ASSERT_NE(reg, nullptr) << std::hex << use.address;
        EXPECT_EQ(reg->GetAddress(), use.address) << std::hex << use.address;
        EXPECT_EQ(reg->EndAddress() - reg->GetAddress(), use.bytes) << std::hex << use.address;
        EXPECT_EQ(reg->GetFieldCount(), use.fields.size()) << std::hex << use.address;
        for (uint32_t bit : use.fields)
            EXPECT_NE(reg->FindFieldByFirstBit(bit), nullptr)
                << std::hex << use.address << "." << bit;
        // Every register the driver uses must be readable.
        EXPECT_NE(reg->GetAccessRight() & REG_ACCESS_READ, 0) << std::hex << use.address;
    }
}
