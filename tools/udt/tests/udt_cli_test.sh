#!/usr/bin/env bash
# camvoy-udt end to end: create, list, verify, extract, and the errors a package builder meets.
# usage: udt_cli_test.sh PATH-TO-camvoy-udt
set -uo pipefail
udt=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_ok() { "$@" >"$work/out" 2>"$work/err" || fail "$* exited $? ($(cat "$work/err"))"; }
# A failing command must exit non-zero and say something on standard error.
expect_error() {
  local pattern=$1; shift
  if "$@" >"$work/out" 2>"$work/err"; then fail "$* succeeded"; return; fi
  grep -q -- "$pattern" "$work/err" || fail "$*: expected \"$pattern\", got: $(cat "$work/err")"
}
expect_line() { grep -qF -- "$1" "$work/out" || fail "missing line \"$1\" in: $(cat "$work/out")"; }

printf 'ABCDE' >"$work/fw.bin"
head -c 1000 /dev/urandom >"$work/logic.bin"

expect_ok "$udt" create "$work/pkg.udt" --comment "Release 2.05 – QV42" --options 0x12 \
  --camera 'QV42-HD**' --camera QV42-SX \
  --component Firmware --data "$work/fw.bin" --kind binary --flags backup --id 0x123 \
  --release 2.05 --target 1 --address 0x10000 --description "Main processor" \
  --interface 2:0x456:1.03 --interface 3:7:0x0001 \
  --component Logic --data "$work/logic.bin" --kind jtag --flags optional --target 2

expect_ok "$udt" list "$work/pkg.udt"
for line in "Comment: Release 2.05 – QV42" "Options: 0x00000012" "Cameras (2):" "  QV42-HD**" \
  "Components (2):" "  #0 Firmware" "kind:         0 (binary)" "flags:        0x0002 (backup)" \
  "identifier:   0x0123" "release:      2.05" "target:       1" "load address: 0x00010000" \
  "data length:  5" "description:  Main processor" \
  "interfaces:   target 2, identifier 0x0456, release 1.03" \
  "target 3, identifier 0x0007, release 0.01" "  #1 Logic" "kind:         2 (JTAG byte code)" \
  "data length:  1000" "interfaces:   none"; do
  expect_line "$line"
done

expect_ok "$udt" verify "$work/pkg.udt"
expect_line "OK (2 cameras, 2 components)"

expect_ok "$udt" extract "$work/pkg.udt" 1 "$work/out.bin"
cmp -s "$work/logic.bin" "$work/out.bin" || fail "extracted data differs"
expect_error "no component 2" "$udt" extract "$work/pkg.udt" 2 "$work/out.bin"

# A changed byte is named by its check.
cp "$work/pkg.udt" "$work/bad.udt"
printf '\x77' | dd of="$work/bad.udt" bs=1 seek=1500 conv=notrunc status=none
expect_error "refused (error 23): file check value" "$udt" verify "$work/bad.udt"
expect_error "refused (error 2)" "$udt" list "$work/missing.udt"

# Mistakes on the command line.
expect_error "unknown command" "$udt" frobnicate
expect_error "has no --data" "$udt" create "$work/x.udt" --component A
expect_error "before the first --component" "$udt" create "$work/x.udt" --kind 1
expect_error "bad value \"16\" for --target" "$udt" create "$work/x.udt" --component A --target 16
expect_error "bad value \"1.2\" for --release" "$udt" create "$work/x.udt" --component A --release 1.2
expect_error "1 to 63 characters" "$udt" create "$work/x.udt" --camera "$(printf 'C%.0s' {1..64})"
expect_error "cannot read the component's data (error 2)" \
  "$udt" create "$work/x.udt" --component A --data "$work/none.bin"
expect_error "cannot save the package" \
  "$udt" create "$work/no/such/folder/x.udt" --camera C
[[ -e "$work/x.udt" ]] && fail "a failed create left a package behind"

if ((failures > 0)); then exit 1; fi
echo "all camvoy-udt checks passed"
