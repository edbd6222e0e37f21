# Shared by the install checks: run as  bash SCRIPT BUILD_DIR SOURCE_DIR. Each check installs
# the build into a folder of its own.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skipped=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Installs the build under $work/stage (prefix /usr, as a package would) and sets $stage.
install_build() {
  stage=$work/stage
  DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" || fail "the install: $(cat "$work/install.log")"
  stage=$stage/usr
}
