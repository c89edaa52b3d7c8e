#!/usr/bin/env bash
# Installs, idempotently, every Debian package the project needs to build, run and test.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev
  libzip-dev zipcmp
  googletest libgtest-dev libgmock-dev
  fonts-liberation
  adwaita-icon-theme
  poppler-utils
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
