#!/usr/bin/env bash
# Fails when a shared library exports a symbol outside its public API.
# usage: check-exports.sh LIBRARY PATTERN...   (shell globs over demangled names)
set -euo pipefail
lib=$1; shift
bad=0
while read -r sym; do
  ok=0
  for pattern in "$@"; do
    # shellcheck disable=SC2053
    [[ $sym == $pattern ]] && { ok=1; break; }
  done
  if [[ $ok == 0 ]]; then echo "unexpected export: $sym"; bad=1; fi
done < <(nm -D --defined-only -C "$lib" | awk '{ $1=""; $2=""; sub(/^  /, ""); print }')
exit $bad
