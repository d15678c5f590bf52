#!/usr/bin/env bash
# Installs what is missing, builds, starts a simulated camera on a pseudo-terminal and starts
# Camvoy in a demo working folder whose settings point at that camera.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target camvoy camvoy-camsim
build=$root/build/release

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: run the demo under a virtual one, for example"
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' scripts/demo.sh"
  exit 1
fi

demo=$root/build/demo
mkdir -p "$demo/Config" "$demo/config-home"
cp -f "$root"/config/*.xml "$demo/Config/" 2>/dev/null || true

# The simulator prints its device path and keeps serving until its standard input closes.
fifo=$demo/camsim.in
rm -f "$fifo" && mkfifo "$fifo"
"$build/tools/camsim/camvoy-camsim" --link "$demo/camera" <"$fifo" >"$demo/camsim.out" &
sim=$!
exec 3>"$fifo"
trap 'exec 3>&-; kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -s $demo/camsim.out ]] && break; sleep 0.1; done
port=$(head -n 1 "$demo/camsim.out")
echo "Simulated camera on $port"

# Settings of the demo user: the COM port of the simulated camera at 9600 baud.
mkdir -p "$demo/config-home/ORVANE-Tessaly"
cat >"$demo/config-home/ORVANE-Tessaly/Camvoy.conf" <<CONF
[Port]
Type=dword:00000001
Name="${port#/dev/}"
BaudRate=dword:00002580
CONF
cd "$demo"
XDG_CONFIG_HOME="$demo/config-home" "$build/app/shell/qt/camvoy"
