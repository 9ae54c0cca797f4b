#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts the program from its build folder.
# The program creates Data/db.edb there on its first start.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target helan_jxc
cd build/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "没有图形显示，程序在 xvfb-run 的虚拟显示中启动。"
  exec xvfb-run -a -s "-screen 0 1600x900x24" ./helan_jxc "$@"
fi
exec ./helan_jxc "$@"
