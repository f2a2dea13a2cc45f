#!/bin/sh
# Installs the Debian packages the build needs; does nothing when all are present.
set -eu
PACKAGES="make g++ cmake ninja-build libgtest-dev libbenchmark-dev qt6-base-dev libicu-dev \
libxlsxwriter-dev libcli11-dev clang libclang-rt-14-dev clang-format-14 fonts-ipafont-gothic fonts-noto-cjk qt6-translations-l10n \
pkgconf unzip libx11-dev xvfb xauth"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
