# What a fresh machine needs: the README names git and make in its first lines, each package
# stands once in the Makefile's lists, and a user who is not root is told a line that works
# without sudo, which brings the package lists up to date before it installs.
source "$(dirname "$0")/common.bash"
source_dir=$(cd "$source_dir" && pwd)
command -v make > /dev/null || { echo "SKIPPED: make is not installed"; exit $skipped; }

head -n 12 "$source_dir/README.md" | grep -c 'apt-get install git make' > /dev/null ||
  fail "the README's first lines do not say to install git and make"

packages=$(make -s --no-print-directory -C "$source_dir" \
  --eval 'show-packages: ; @printf "%s\n" $(PLAY_PACKAGES) $(PACKAGE_PACKAGES) $(TEST_PACKAGES) $(WEB_PACKAGES) $(WINDOWS_PACKAGES) $(ZIP_PACKAGES)' show-packages)
[ -n "$packages" ] || fail "no package lists in the Makefile"
twice=$(sort <<< "$packages" | uniq -d)
[ -z "$twice" ] && echo "each package listed once" || fail "listed more than once: $twice"

# The install script as a user who is not root, asked for a package no system has. As root
# the check runs as nobody; without a way to drop root it is skipped, for as root the
# script would run apt-get.
missing_package=snorvels-no-such-package-for-the-test
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv > /dev/null || { echo "SKIPPED: running as root without setpriv"; exit $skipped; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  [ "$("${as_user[@]}" id -u)" != 0 ] || fail "setpriv did not leave root"
fi
status=0
(cd "$work" && "${as_user[@]}" sh -s "$missing_package" < "$source_dir/tools/setup/install-packages.sh") \
  > "$work/out.txt" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the install script ended with status $status, not 1: $(cat "$work/out.txt")"
grep -qx "  apt-get update && apt-get install -y $missing_package" "$work/out.txt" ||
  fail "no line to run as root without sudo, with the package lists brought up to date first: $(cat "$work/out.txt")"
grep -qx "  sudo apt-get update && sudo apt-get install -y $missing_package" "$work/out.txt" ||
  fail "no line to run with sudo, with the package lists brought up to date first: $(cat "$work/out.txt")"
grep -q 'as root' "$work/out.txt" || fail "the message does not say to run it as root: $(cat "$work/out.txt")"
echo "package lists: all passed"
