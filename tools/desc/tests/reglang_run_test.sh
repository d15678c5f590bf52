#!/usr/bin/env bash
# camvoy-desc run: lines of the register language against an in-memory camera print what the
# terminal would, and the exit status says whether every line succeeded.
# usage: reglang_run_test.sh PATH-TO-camvoy-desc
set -uo pipefail
desc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# run NAME STATUS: runs the lines on standard input and compares with $work/NAME.expected.
run() {
  local name=$1 status=$2
  "$desc" run "$work/map.xml" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name exited $got, expected $status: $(cat "$work/$name.err")"
  diff -u "$work/$name.expected" "$work/$name.out" >"$work/$name.diff" \
    || fail "$name output differs:"$'\n'"$(cat "$work/$name.diff")"
}

cat >"$work/map.xml" <<'XML'
<CameraType Name="PYRAL">
  <Registers>
    <Zone Name="CTRL" AddressBegin="0000" AddressEnd="00FF" Comment="Control">
      <Register Name="MODE" AccessRight="RW" Address="0010" DataSize="8" Length="1" DataType="hex" Comment="Mode">
        <Field Name="RUN" FirstBit="0" BitSize="1" DataType="bin"/>
        <Field Name="SPEED" FirstBit="4" BitSize="4" DataType="dec"/>
      </Register>
      <Register Name="STATUS" AccessRight="RO" Address="0020" DataSize="8" Length="1" DataType="hex"/>
    </Zone>
    <Zone Name="DATA" AddressBegin="1000" AddressEnd="1FFF">
      <Register Name="NAME" AccessRight="RW" Address="1000" DataSize="8" Length="4" DataType="str"/>
    </Zone>
  </Registers>
</CameraType>
XML

# Writes are kept, reads give them back, every byte starts at 0.
cat >"$work/good.expected" <<'OUT'
Register : MODE (Mode)
@ 0010 h = 00h
	bit 4:7 SPEED	 = 0d
	bit 0:0 RUN	 = 0b
OK
OK
OK
Register : MODE (Mode)
0010 h - bit 4:7 = 3d
OK
OK
Block : NAME
@ 1000 h = abc
OK
Zone : CTRL
Register : MODE (Mode)
@ 0010 h = 3Dh
Register : STATUS
@ 0020 h = 00h
OK
OUT
run good 0 <<'IN'
r MODE
w MODE 3Ch
w MODE.RUN 1  # the comment is not parsed
r MODE.SPEED

w NAME "abc"
r NAME
d CTRL
IN

# One failing line makes the status 2; the other lines still run. An error met while
# running is printed without the echo of the line, a parse error with it.
cat >"$work/bad.expected" <<'OUT'
Operation cannot be done, check read/write access right.

r FFFF^
Register identification unexpected.

Last valid register address : 1000 h
OK
OUT
run bad 2 <<'IN'
w STATUS 1
r FFFF
w MODE 1
IN

"$desc" run "$work/missing.xml" </dev/null >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing map file does not exit 2"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
