// The register map the language tests run on: MODE and TABLE as in the terminal's own
// examples, plus registers for the widths, access rights and text blocks the tests need.
#pragma once

#include "terminal/regmap/register_map_file.h"

#include <gtest/gtest.h>

namespace camvoy::terminal::reglang_test {

// The map is parsed by LoadExampleMap, and the dialog tests also write it to a file for
// SetProtocolKind. It has registers for each access right (RW, RO, WO), for word sizes of 8, 16
// and 32 bits, for a signed type, and for blocks of length 3, 4, 40, 100 and 200, some of type
// str. MODE carries RUN at bit 0 and SPEED at bits 4 to 7. Addresses are hex, and WORDS at 1400 is
// the highest register.
inline constexpr const char *kExampleMapXml = R"(<CameraType Name="PYRAL">
  <Registers>
    <Zone Name="CTRL" AddressBegin="0000" AddressEnd="0FFF" Comment="Control">
      <Register Name="MODE" AccessRight="RW" Address="0010" DataSize="8" Length="1" DataType="hex" Comment="Mode">
        <Field Name="RUN" FirstBit="0" BitSize="1" DataType="bin"/>
        <Field Name="SPEED" FirstBit="4" BitSize="4" DataType="dec"/>
      </Register>
      <Register Name="WIDE" AccessRight="RW" Address="0030" DataSize="16" Length="1" DataType="hex"/>
      <Register Name="STATUS" AccessRight="RO" Address="0040" DataSize="8" Length="1" DataType="hex"/>
      <Register Name="RESET" AccessRight="WO" Address="0041" DataSize="8" Length="1" DataType="hex">
        <Field Name="ALL" FirstBit="0" BitSize="1" DataType="bin"/>
      </Register>
      <Register Name="WORD" AccessRight="RW" Address="0050" DataSize="32" Length="1" DataType="hex">
        <Field Name="WHOLE" FirstBit="0" BitSize="32" DataType="hex"/>
      </Register>
      <Register Name="LEVEL" AccessRight="RW" Address="0060" DataSize="8" Length="1" DataType="signed"/>
      <Register Name="SMALL" AccessRight="RW" Address="0100" DataSize="8" Length="4" DataType="hex"/>
    </Zone>
    <Zone Name="DATA" AddressBegin="1000" AddressEnd="1FFF" Comment="">
      <Register Name="TABLE" AccessRight="RW" Address="1000" DataSize="8" Length="100" DataType="hex"/>
      <Register Name="BEEF" AccessRight="RW" Address="1100" DataSize="8" Length="1" DataType="hex"/>
      <Register Name="TEXT4" AccessRight="RW" Address="1200" DataSize="8" Length="4" DataType="str"/>
      <Register Name="TEXT3" AccessRight="RW" Address="1210" DataSize="8" Length="3" DataType="str"/>
      <Register Name="LONGTEXT" AccessRight="RW" Address="1300" DataSize="8" Length="200" DataType="str"/>
      <Register Name="WORDS" AccessRight="RW" Address="1400" DataSize="16" Length="40" DataType="hex"/>
    </Zone>
  </Registers>
</CameraType>
)";

// Loads kExampleMapXml into the caller's map. ASSERT_TRUE returns only from this void helper, so a
// caller that must stop after a failed load has to check HasFatalFailure itself.
inline void LoadExampleMap(CRegisterMap &map)
{
    RegisterMapLoad load = LoadRegisterMapText(kExampleMapXml, map);
    // When no faults were collected, the message shows the XML parser's error text. Otherwise it
    // shows the suffix of the first fault.
    ASSERT_TRUE(load.Accepted()) << (load.faults.empty() ? load.xmlError : load.faults[0].suffix);
}

} // namespace camvoy::terminal::reglang_test
