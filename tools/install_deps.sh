#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test, when missing.
# As root it runs apt-get directly, else through sudo; without either it prints the command.
set -euo pipefail

HL_PACKAGES=(
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-translations-l10n
  libsodium-dev libzint-dev libxlsxwriter-dev libzip-dev libfreexl-dev libbenchmark-dev libsqlite3-dev libcups2-dev
  libqt6sql6-psql libpq-dev postgresql postgresql-client
  fonts-noto-cjk fonts-liberation
  poppler-utils zbar-tools xvfb xauth python3-openpyxl python3-xlwt
  dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for p in "${HL_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "缺少软件包，请以 root 身份运行：apt-get update && ${cmd[*]}" >&2
  exit 1
fi
echo "安装缺少的软件包：${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
