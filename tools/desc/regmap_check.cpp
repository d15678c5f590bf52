/*
 * Checks, lists and runs the register map that a description file carries. CheckRegisterMap reads
 * the file whole and skips files that never mention a registers tag. For the rest it loads the map
 * from that text, and ReportLoad prints the outcome and every fault before the zones, registers
 * and fields are counted. PrintRegisterMap and RunRegisterCommands load from the path instead and
 * call ReportLoad with carriesMap false, so a map that was never read is judged only by the load's
 * own verdict. RunRegisterCommands connects a command processor to an in-memory register space and
 * feeds it standard input one line at a time.
 */
#include "regmap_check.h"

#include "terminal/reglang/memory_register_space.h"
#include "terminal/reglang/reg_line.h"
#include "terminal/regmap/map_listing.h"
#include "terminal/regmap/register_map_boxes.h"
#include "terminal/regmap/register_map_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace camvoy::desc {
namespace {

using namespace camvoy::terminal;

std::optional<std::string> ReadText(const char *path)
{
    // Binary mode hands the bytes to the map reader without newline translation, so the text
    // matches the file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

// Whether the file means to carry a register map, judged without either reader, so that a
// map in a file the XML reader refuses is not silently ignored.
bool MentionsRegisters(std::string_view text)
{
    constexpr std::string_view tag = "<registers";
    // Only the text side is folded to lower case, by the ASCII offset of 32: 'R' (82) becomes 'r'
    // (114). "<REGISTERS" and "<Registers" both match, and so does any longer tag that begins with
    // these letters.
    auto it = std::search(text.begin(), text.end(), tag.begin(), tag.end(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    return it != text.end();
}

// fields is an out-parameter and is reset here. The return value is the register total over all
// zones; zones holding 3 and 2 registers give 5.
size_t CountRegisters(const CRegisterMap &map, size_t &fields)
{
    size_t registers = 0;
    fields = 0;
    for (size_t z = 0; z < map.GetZoneCount(); ++z) {
        const CRegisterZone &zone = *map.GetZoneAt(z);
        registers += zone.GetRegisterCount();
        for (size_t r = 0; r < zone.GetRegisterCount(); ++r)
            fields += zone.GetRegisterAt(r)->GetFieldCount();
    }
    return registers;
}

// Prints why the map cannot be used; true when it can.
bool ReportLoad(const char *path, const RegisterMapLoad &load, bool carriesMap)
{
    // Unreadable, NotXml and NotCameraType each end with a single message. Accepted and Rejected
    // fall through, so every recorded fault gets printed.
    switch (load.outcome) {
    case RegisterMapOutcome::Unreadable:
        std::printf("%s: %s\n", path, std::strerror(load.fileError));
        return false;
    case RegisterMapOutcome::NotXml:
        std::printf("%s:%zu: XML reader refuses the file: %s\n", path, load.xmlErrorLine,
            load.xmlError.c_str());
        return false;
    case RegisterMapOutcome::NotCameraType:
        std::printf("%s: XML reader: the root element is not CameraType\n", path);
        return false;
    case RegisterMapOutcome::Accepted:
    case RegisterMapOutcome::Rejected:
        break;
    }
    for (const RegisterMapFault &fault : load.faults) {
        std::printf("%s:%zu: register map: %s (%u)\n", path, fault.line,
            RegisterMapFaultText(fault).c_str(), fault.code);
    }
    // carriesMap is true only from CheckRegisterMap, after the text mentioned a registers tag.
    // There, a load that read no registers is an error even when load.Accepted() holds.
    if (carriesMap && !load.registersRead) {
        std::printf("%s: register map: not read; the root has no \"Name\" or Registers is not "
                    "a child of it\n",
            path);
        return false;
    }
    return load.Accepted();
}

} // namespace

bool CheckRegisterMap(const char *path)
{
    std::optional<std::string> text = ReadText(path);
    // The tag reader has already reported a file that cannot be read.
    if (!text || !MentionsRegisters(*text))
        return true;
    CRegisterMap map;
    // The map is loaded from the text already in memory, so the file is read only once.
    RegisterMapLoad load = LoadRegisterMapText(*text, map);
    if (!ReportLoad(path, load, true))
        return false;
    size_t fields = 0;
    size_t registers = CountRegisters(map, fields);
    std::printf("%s: register map OK (%zu zones, %zu registers, %zu fields)\n", path,
        map.GetZoneCount(), registers, fields);
    return true;
}

int PrintRegisterMap(int argc, char **argv)
{
    // argv holds only the arguments after the command word, so exactly one is expected: the file.
    // A usage error exits with 2 and a refused map with 1.
    if (argc != 1) {
        std::fputs("usage: camvoy-desc map FILE\n", stderr);
        return 2;
    }
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMap(argv[0], map);
    if (!ReportLoad(argv[0], load, false))
        return 1;
    MapListing listing = FormatMapListing(map);
    std::printf("%s\n%s\n", listing.heading.c_str(), listing.body.c_str());
    return 0;
}

namespace {

// Shows what the terminal would: every text followed by a line break.
class StdoutSink : public CTerminalSink {
public:
    // The first argument is ignored, so every text goes to standard output in the same way.
    void Print(uint32_t, const std::string &text) override { std::printf("%s\n", text.c_str()); }
};

} // namespace

int RunRegisterCommands(int argc, char **argv)
{
    if (argc != 1) {
        std::fputs("usage: camvoy-desc run FILE < COMMANDS\n", stderr);
        return 2;
    }
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMap(argv[0], map);
    // A refused map exits with 2 here, the same status as a failed command line. This differs from
    // the 1 that PrintRegisterMap returns.
    if (!ReportLoad(argv[0], load, false))
        return 2;
    CMemoryRegisterSpace space(map);
    StdoutSink sink;
    // The driver answers through the processor, which exists only once the channel does.
    CRegCommandProcessor *answerTo = nullptr;
    CRegCommandProcessor processor(sink, &map,
        [&](tRegAccessRequest &request, bool) { answerTo->SetResult(space.Perform(request)); });
    answerTo = &processor;
    bool allSucceeded = true;
    for (std::string line; std::getline(std::cin, line);) {
        // Dropping a trailing carriage return lets input with CRLF line endings behave like LF
        // input.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The terminal hands on no empty input.
        if (line.empty())
            continue;
        // A failing line only marks the run as failed. The remaining lines are still executed.
        if (RunRegLine(line, map, processor, sink, false) != 0)
            allSucceeded = false;
        // Flushing after each line makes each command's output appear as soon as it completes,
        // even when stdout is a pipe.
        std::fflush(stdout);
    }
    return allSucceeded ? 0 : 2;
}

} // namespace camvoy::desc
