#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only what is missing. Idempotent.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev
          qt6-base-dev libgl-dev libqcustomplot-dev libcli11-dev clang-format git python3 xvfb xauth
          nlohmann-json3-dev dpkg-dev file ccache
          lintian help2man man-db desktop-file-utils appstream tshark tcpdump)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
