#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the application and the programmer simulator, starts the simulator on a
# pseudo-terminal attached to COM16 and the application on it; the simulator stops when
# the application ends. No hardware needed.
#   HALVREN_SIM_PART   chip in the simulated socket (default PIC12F1822, the first model)
#   HALVREN_SIM_COM    COM number the simulator is attached to (default 16)
#   HALVREN_NO_SIM=1   start the application alone, for a real programmer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target halvren halvren-sim

if [ "${HALVREN_NO_SIM:-0}" = 1 ]; then
  exec ./build/halvren
fi

part=${HALVREN_SIM_PART:-PIC12F1822}
com=${HALVREN_SIM_COM:-16}
coproc SIM { exec ./build/tools/sim/halvren-sim --part "$part" --attach "$com"; }
sim_pid=$SIM_PID
stop_sim() { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; }
trap stop_sim EXIT
read -r device <&"${SIM[0]}"
echo "Simulated programmer with a $part on COM$com ($device)."
./build/halvren
