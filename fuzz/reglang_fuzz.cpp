// Any line typed in register mode parses to an error or to a command the processor can run
// against a fixed map: no request above the protocol's 61 bytes, no request outside the
// register the command names, and the terminal's error mark inside the line.
#include "terminal/reglang/memory_register_space.h"
#include "terminal/reglang/reg_command_parser.h"
#include "terminal/reglang/reg_command_processor.h"
#include "terminal/regmap/register_map_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace camvoy::terminal;

namespace {

// A fixed map for every input: two zones with registers of 8, 16 and 32-bit data, lengths from 1
// to 100, bit fields, a read-only register and a text register, so parsed commands can reach each
// kind of register.
constexpr const char *kMap = R"(<CameraType Name="PYRAL">
  <Registers>
    <Zone Name="CTRL" AddressBegin="0000" AddressEnd="0FFF">
      <Register Name="MODE" AccessRight="RW" Address="0010" DataSize="8" Length="1" DataType="hex">
        <Field Name="RUN" FirstBit="0" BitSize="1" DataType="bin"/>
        <Field Name="SPEED" FirstBit="4" BitSize="4" DataType="dec"/>
      </Register>
      <Register Name="WIDE" AccessRight="RW" Address="0030" DataSize="16" Length="1" DataType="signed"/>
      <Register Name="STATUS" AccessRight="RO" Address="0040" DataSize="8" Length="1" DataType="hex"/>
      <Register Name="WORD" AccessRight="RW" Address="0050" DataSize="32" Length="1" DataType="hex">
        <Field Name="WHOLE" FirstBit="0" BitSize="32" DataType="hex"/>
      </Register>
      <Register Name="REGS" AccessRight="RW" Address="0280" DataSize="8" Length="7" DataType="dec"/>
    </Zone>
    <Zone Name="DATA" AddressBegin="1000" AddressEnd="1FFF">
      <Register Name="TABLE" AccessRight="RW" Address="1000" DataSize="8" Length="100" DataType="hex"/>
      <Register Name="TEXT" AccessRight="RW" Address="1200" DataSize="8" Length="70" DataType="str"/>
      <Register Name="WORDS" AccessRight="RW" Address="1400" DataSize="32" Length="20" DataType="bin"/>
    </Zone>
  </Registers>
</CameraType>
)";

// Printed messages are dropped; the checks here look only at parse results and access requests.
class NullSink : public CTerminalSink {
public:
    void Print(uint32_t, const std::string &) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The map is loaded once and kept for all inputs. A map that fails to load aborts at once,
    // because every later check relies on it.
    static CRegisterMap *map = [] {
        auto *loaded = new CRegisterMap;
        if (!LoadRegisterMapText(kMap, *loaded).Accepted())
            std::abort();
        return loaded;
    }();
    std::string_view line(reinterpret_cast<const char *>(data), size);
    // Each line is parsed both with and without the strict flag.
    for (bool strict : {false, true}) {
        tParsedCommand command;
        uint32_t error = ParseCommand(line, map, command, strict);
        // The error mark may sit just past the last character, at line.size(), but never beyond.
        if (command.stopPosition > line.size())
            std::abort();
        if (error != 0)
            continue;
        // A command naming a register must point inside it: the offset stays below the register's
        // span, EndAddress() minus GetAddress().
        if (command.reg != nullptr
            && command.offset >= command.reg->EndAddress() - command.reg->GetAddress())
            std::abort();
        CMemoryRegisterSpace space(*map);
        NullSink sink;
        // The callback is built before the processor exists, so it reaches the processor through
        // this pointer, which is set before ExecuteCommand runs.
        CRegCommandProcessor *answerTo = nullptr;
        const CRegister *target = command.reg;
        CRegCommandProcessor processor(sink, map, [&](tRegAccessRequest &request, bool) {
            if (request.byteCount == 0 || request.byteCount > kRegAccessMaxBytes)
                std::abort();
            // The sum is widened to 64 bits so that an address near the top cannot wrap and slip
            // past the end check.
            if (target != nullptr
                && (request.address < target->GetAddress()
                    || request.address + uint64_t(request.byteCount) > target->EndAddress()))
                std::abort();
            // The memory space serves the request, and its result goes back to the processor that
            // asked.
            answerTo->SetResult(space.Perform(request));
        });
        answerTo = &processor;
        // Format commands change the map; put it back so every input sees the same map.
        uint16_t type = target != nullptr ? target->GetDisplayType() : 0;
        processor.ExecuteCommand(command, false);
        if (command.reg != nullptr)
            command.reg->SetDisplayType(type);
    }
    return 0;
}
