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

# The packages of those named that are not installed, one a line (one dpkg-query for all: the
# check runs before every ./play, so it is kept to a few milliseconds).
missing_packages() {
  local installed p
  installed=" $(dpkg-query -W -f='${Package}=${Status} ' "$@" 2>/dev/null || true)"
  for p in "$@"; do
    if [[ "$installed" != *" $p=install ok installed "* ]]; then
      printf '%s\n' "$p"
    fi
  done
}

# Installs those of the named packages that are missing (as root), or says how to and fails.
ensure_packages() {
  local missing
  missing=$(missing_packages "$@" | tr '\n' ' ')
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

ensure_deps() {
  ensure_packages "${TARVEX_PACKAGES[@]}"
}
