#!/usr/bin/env bash
# The Debian packages the build and the tests need, installed when missing.
# Sourced by ./play and ./test; both call ensure_deps before building.
set -euo pipefail

TARVEX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri libegl1 libstb-dev fonts-dejavu-core
  libbullet-dev
  librecast-dev
  openjdk-17-jdk-headless
  libtinygltf-dev
  python3
  clang libclang-rt-14-dev
)

missing_packages() {
  local p
  for p in "${TARVEX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$p"
    fi
  done
}

ensure_deps() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: $missing" >&2
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install $missing" >&2
    exit 1
  fi
}
