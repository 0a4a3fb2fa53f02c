#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Quiet and quick when everything is there already.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n
  libcurl4-openssl-dev libxml2-dev libxml2-utils libxtst-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev
  xvfb xauth x11-utils fonts-wqy-microhei dbus-daemon
  librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian
  fusefat exfat-fuse ntfs-3g dosfstools exfatprogs xfsprogs btrfs-progs mtools
  ccache libboost1.81-dev libxxhash-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools zlib1g-dev
  libexiv2-dev libtag1-dev libavformat-dev libavutil-dev libavcodec-dev
  exiv2 libimage-exiftool-perl ffmpeg xdg-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
