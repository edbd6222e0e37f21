# Without the npm registry `make test` still runs: the rule that installs the page tests'
# driver (puppeteer-core) keeps npm's reason instead of failing, and a page test then
# reports itself skipped with that reason.
#   bash page_tests_without_registry.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in make npm node; do
  command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
# A copy of the page tests' folder, beside the page server it loads, so that npm works on
# the copy alone.
mkdir -p "$work/tests/web" "$work/tools/setup"
cp "$source_dir"/tests/web/{package.json,package-lock.json,harness.js,page_stops_test.js,duel.js} "$work/tests/web/"
cp "$source_dir/tools/setup/serve_page.js" "$work/tools/setup/"
# A registry that refuses every connection: a port on this machine's loopback that nothing
# listens on.
unreachable=http://127.0.0.1:9/
npm_config_registry=$unreachable npm_config_fetch_retries=0 npm_config_cache=$work/npm-cache \
  make -s -C "$source_dir" web-test-driver WEB_TESTS="$work/tests/web" > "$work/make.out" 2>&1 ||
  fail "the driver's install stops make test without the registry: $(cat "$work/make.out")"
grep -q ECONNREFUSED "$work/tests/web/npm-failed.txt" ||
  fail "npm's reason is not kept: $(cat "$work/tests/web/npm-failed.txt" 2> /dev/null)"
status=0
SNORVELS_CHROMIUM=$(type -P true) node "$work/tests/web/page_stops_test.js" > "$work/test.out" 2>&1 || status=$?
[ "$status" = 77 ] || fail "the page test ends with $status, not 77 (skipped): $(cat "$work/test.out")"
grep -q "skipped: no puppeteer-core: npm ci in .* failed: .*ECONNREFUSED" "$work/test.out" ||
  fail "the page test does not say why it is skipped: $(cat "$work/test.out")"
echo "page tests without the registry: all passed"
