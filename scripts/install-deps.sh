#!/usr/bin/env bash
# Installs every Debian package Quillon needs to build, run and test.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
PKGS=(
  build-essential g++ cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-declarative-dev libgl-dev
  libicu-dev libuchardet-dev libpcre2-dev pcre2-utils
  libhunspell-dev zlib1g-dev libjpeg-dev libssl-dev libcurl4-openssl-dev
  libssh-dev nettle-dev libcmark-gfm-dev libcmark-gfm-extensions-dev cmark-gfm libtidy-dev tidy libjs-highlight.js libarchive-dev librhash-dev qt6-webengine-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool libxdo-dev xclip x11-utils weston wl-clipboard qt6-wayland imagemagick fonts-dejavu-core fonts-droid-fallback fonts-ipaexfont-gothic libxcb1-dev dbus-daemon dbus-bin poppler-utils
  python3-aiosmtpd php-cli openssl openbox hunspell-en-us xdg-utils diffutils patch
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  bsdextrautils shared-mime-info libarchive-tools zip unzip
  vsftpd openssh-server openssh-client curl
  libsecret-1-dev gnome-keyring libsecret-tools
  clangd python3-pylsp python3-pyflakes python3-pycodestyle python3-autopep8
  breeze-icon-theme libqt6svg6 qt6-translations-l10n
)
installed() {
  # dpkg-query answers once for a name listed twice: the names are counted once each too.
  [ "$(dpkg-query -W -f='${Status}\n' "${PKGS[@]}" 2>/dev/null | grep -c '^install ok installed$')" \
    -eq "$(printf '%s\n' "${PKGS[@]}" | sort -u | wc -l)" ]
}
installed && exit 0
# Runs side by side (two CI runs on one machine) take turns: apt holds its lists and dpkg locks only while it works,
# and a second apt-get that meets them fails at once.
exec 9>"${TMPDIR:-/tmp}/quillon-install-deps.lock"
flock 9
installed && exit 0
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${PKGS[@]}"
