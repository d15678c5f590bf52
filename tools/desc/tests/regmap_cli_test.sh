#!/usr/bin/env bash
# camvoy-desc and register maps: check reports each fault with its line and which reader
# refuses a file; map lists what the terminal will see.
# usage: regmap_cli_test.sh PATH-TO-camvoy-desc
set -uo pipefail
desc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {
  local status=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited $got, expected $status: $(cat "$work/out" "$work/err")"
}
expect_line() { grep -qF -- "$1" "$work/out" || fail "missing line \"$1\" in: $(cat "$work/out")"; }
expect_no_line() { ! grep -qF -- "$1" "$work/out" || fail "unexpected \"$1\" in: $(cat "$work/out")"; }

cat >"$work/good.xml" <<'XML'
<CameraType Name="PYRAL">
  <CamerasFilters><Camera>PY-TEST</Camera></CamerasFilters>
  <Registers>
    <Zone Name="CTRL" AddressBegin="0000" AddressEnd="00FF" Comment="Control">
      <Register Name="MODE" AccessRight="RW" Address="0010" DataSize="8" Length="1" DataType="hex" Comment="Mode">
        <Field Name="RUN" FirstBit="0" BitSize="1" DataType="bin"/>
        <Field Name="SPEED" FirstBit="4" BitSize="4" DataType="dec"/>
      </Register>
    </Zone>
  </Registers>
</CameraType>
XML

# Two faults on lines 4 and 6; the file stays good for the tag reader.
cat >"$work/faults.xml" <<'XML'
<CameraType Name="PYRAL">
  <Registers>
    <Zone Name="CTRL" AddressBegin="0000" AddressEnd="00FF">
      <Register Name="GAIN" AccessRight="RW" Address="0020" DataSize="8" DataType="dec"/>
      <Register Name="TABLE" AccessRight="RW" Address="0040" DataSize="8" Length="4" DataType="hex">
        <Field Name="LOW" FirstBit="0" BitSize="4" DataType="hex"/>
      </Register>
    </Zone>
  </Registers>
</CameraType>
XML

# Well-formed for the tag reader, which skips the map; not for an XML reader.
cat >"$work/not_xml.xml" <<'XML'
<CameraType Name="PYRAL">
  <Registers>
    <Zone Name="A" AddressBegin="0000" AddressEnd="00FF"></zone>
  </Registers>
</CameraType>
XML

# Well-formed XML, refused by the tag reader.
cat >"$work/declared.xml" <<'XML'
<?xml version="1.0"?>
<CameraType Name="PYRAL"><Registers/></CameraType>
XML

expect_status 0 "$desc" check "$work/good.xml"
expect_line "good.xml: register map OK (1 zones, 1 registers, 2 fields)"

expect_status 1 "$desc" check "$work/faults.xml" "$work/good.xml"
expect_line "faults.xml:4: register map: Bad length attribute in Zone: CTRL; Reg: GAIN (30040)"
expect_line "faults.xml:6: register map: Bad length attribute in Reg:TABLE; BitField:LOW (30040)"
expect_line "good.xml: register map OK"

expect_status 1 "$desc" check "$work/not_xml.xml"
expect_line "not_xml.xml: OK (family \"PYRAL\""
expect_line "not_xml.xml:3: XML reader refuses the file:"

expect_status 1 "$desc" check "$work/declared.xml"
expect_line "declared.xml:1:2: tag reader: Syntax error in .cfg file (13501)"
expect_no_line "XML reader"

expect_status 0 "$desc" map "$work/good.xml"
printf '{Zones} [Registers] <Fields> :\n---------\n\n{ CTRL }\nDescr : Control\nFirst Addr : 0000 h\nLast Addr : 00FF h\n\n\t[ MODE ]\n\tDescr : Mode\n\tAddr : 0010 h\n\tAccess Right : RW\n\tData size : 8 bits\n\tLength : 1 byte\n\tData Type : hex\n\n\t\t< SPEED >\n\t\t->First Bit : 4\n\t\t->Field length : 4\n\t\t->Data Type : dec\n\n\t\t< RUN >\n\t\t->First Bit : 0\n\t\t->Field length : 1\n\t\t->Data Type : bin\n' >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "map listing differs: $(diff "$work/expected" "$work/out")"

expect_status 1 "$desc" map "$work/faults.xml"
expect_line "faults.xml:4: register map: Bad length attribute in Zone: CTRL; Reg: GAIN (30040)"
expect_status 1 "$desc" map "$work/not_xml.xml"
expect_status 1 "$desc" map "$work/missing.xml"
expect_status 2 "$desc" map

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
