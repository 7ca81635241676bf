#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the product and the tests need.
# Runs as root; as another user it only reports what is missing.
#
#   scripts/setup-debian.sh [--with-postgresql] [--with-screenshots]
#
# --with-postgresql adds the PostgreSQL 15 server CI tests against, and openssl, which makes the certificates of its
# TLS connections (scripts/test-certificates.sh); --with-screenshots adds the virtual
# display, the window manager and the tools scripts/screenshots.sh and scripts/acceptance.sh drive the
# screens with (the acceptance run reads the database with sqlite3).
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core poppler-utils
)
for option in "$@"; do
  case "$option" in
    --with-postgresql) packages+=(postgresql-15 postgresql-client-15 openssl) ;;
    --with-screenshots) packages+=(xvfb x11-utils xdotool imagemagick openbox sqlite3) ;;
    *) echo "setup-debian.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Run as root (or install them with apt-get) and try again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
