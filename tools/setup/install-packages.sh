#!/bin/sh
# Installs the Debian packages named on the command line that are not installed yet.
# As root it runs apt-get itself; otherwise it prints the exact line to run and stops: as
# root first, since a system installed with a root password has no sudo, then with sudo.
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
else
  # The package lists first: installing from stale ones takes old builds, or fails on
  # packages the archive has replaced since.
  echo "Missing packages. Install them as root (su -) with:"
  echo "  apt-get update && apt-get install -y$missing"
  echo "or, where sudo is set up:"
  echo "  sudo apt-get update && sudo apt-get install -y$missing"
  exit 1
fi
