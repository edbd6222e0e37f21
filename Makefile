# The two commands of the README, `make play` and `make test`. Both install what is missing,
# then build. `make package` makes the Debian package; `make web` the browser page,
# `make web-serve` serves it on this computer, `make web-dist` packs it into one zip;
# `make windows` the Windows program, its zip and its installer.
BUILD ?= build
PACKAGE_BUILD ?= build-package
# What building and playing the game needs. One package a line, so changes to the lists
# merge cleanly, and each package in one list only. git and make themselves come before
# any of this, by hand (see the README's first lines).
PLAY_PACKAGES := \
  cmake \
  g++ \
  pkg-config \
  libsdl2-dev \
  libpulse-dev \
  libpng-dev \
  nlohmann-json3-dev \
  libenet-dev \
  libsodium-dev \
  libzstd-dev \
  libminiupnpc-dev
# What the Debian package needs besides.
PACKAGE_PACKAGES := \
  dpkg-dev \
  file
# What building the page needs besides: emscripten (and its optimiser), node to run it, zip
# to pack it for a web host.
WEB_PACKAGES := \
  emscripten \
  binaryen \
  nodejs
# What packs the page's zip and the Windows program's.
ZIP_PACKAGES := \
  zip
# What the Windows build needs besides (the Debian package's dpkg-dev unpacks the source
# packages): Debian's mingw-w64 (its posix threads compilers), libsodium's configure
# script, the icon file and the installer; and Wine, which runs the Windows program in the
# tests.
WINDOWS_PACKAGES := \
  g++-mingw-w64-x86-64-posix \
  autoconf \
  automake \
  libtool \
  icoutils \
  nsis \
  wine \
  wine64
# Some builds of nodejs (NodeSource's) bring their own npm, which Debian's npm package
# conflicts with; only without one is the package asked for.
NPM_PACKAGE := $(if $(shell command -v npm 2>/dev/null),,npm)
# What the tests need besides (they check the install and the package too, and play the
# page in a headless browser).
TEST_PACKAGES := \
  libgtest-dev \
  libgmock-dev \
  libbenchmark-dev \
  python3 \
  xvfb \
  xdotool \
  desktop-file-utils \
  appstream \
  groff-base \
  lintian \
  pulseaudio \
  pulseaudio-utils \
  iproute2 \
  nftables \
  miniupnpd \
  vde2 \
  x11vnc \
  chromium \
  firefox-esr
JOBS := $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The page: emscripten's configure of its own, and the folder a web server serves.
WEB_BUILD ?= build-web-cmake
WEB_OUTPUT ?= build-web
WEB_PORT ?= 8000
# The Windows program: the libraries it links, cross-built once from Debian's source packages
# into WINDOWS_DEPS (kept by `make clean`: a later build neither fetches nor builds them
# again), then the program, its zip and installer in WINDOWS_BUILD. Its picture files and
# icons come from the native build's picture tool.
WINDOWS_BUILD ?= build-windows
WINDOWS_DEPS ?= .cache/windows-deps
# Debian's node finds emscripten's acorn only in /usr/share/nodejs; Debian's emscripten
# keeps its library cache frozen, so the build makes its own (an empty EM_FROZEN_CACHE
# unfreezes it).
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs EM_CACHE=$(abspath $(WEB_BUILD))/emscripten-cache EM_FROZEN_CACHE=

.PHONY: play play-build test build package deps play-deps package-deps web web-serve web-dist web-deps web-test-driver pictures clean \
  windows windows-deps

# Only the game and its picture files: no tests, no test libraries.
play: play-build
	cd $(BUILD) && ./snorvels

play-build: play-deps
	$(CONFIGURE) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build web web-test-driver windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything: the game, the tests and the benchmarks.
build: deps
	$(CONFIGURE) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The Debian package of the game, built in a folder of its own with Debian's hardening flags.
package: package-deps
	sh dist/build-package.sh $(PACKAGE_BUILD) $(JOBS)

# The page in $(WEB_OUTPUT)/, for any static web server; its picture files come from the
# native build's picture tool.
web: web-deps pictures
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DSNORVELS_PICTURE_FOLDER=$(abspath $(BUILD)) -DSNORVELS_WEB_OUTPUT=$(abspath $(WEB_OUTPUT))
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# A build folder configured with other libraries keeps their paths in its cache: it starts
# afresh.
windows: windows-deps pictures
	sh dist/windows/build-deps.sh $(WINDOWS_DEPS) $(JOBS)
	@if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ] && ! grep -qx \
	    'SNORVELS_WINDOWS_PREFIX:[A-Z]*=$(abspath $(WINDOWS_DEPS))/prefix' $(WINDOWS_BUILD)/CMakeCache.txt; then \
	  rm -f $(WINDOWS_BUILD)/CMakeCache.txt; fi
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath dist/windows/mingw-toolchain.cmake) \
	  -DSNORVELS_WINDOWS_PREFIX=$(abspath $(WINDOWS_DEPS))/prefix -DSNORVELS_PICTURE_FOLDER=$(abspath $(BUILD)) \
	  $(WINDOWS_CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

web-serve: web
	node tools/setup/serve_page.js $(WEB_OUTPUT) $(WEB_PORT)

# The page as one zip for any static web host: its files at the zip's top, to unpack into
# the host's folder.
WEB_DIST ?= build-web-dist
web-dist: web
	mkdir -p $(WEB_DIST)
	rm -f $(WEB_DIST)/snorvels-page.zip
	cd $(WEB_OUTPUT) && zip -q -X -9 $(abspath $(WEB_DIST))/snorvels-page.zip *
	@echo "$(WEB_DIST)/snorvels-page.zip: unpack it into a static web host's folder and open index.html"

# The picture files and the icons alone, from the native build (configured without tests
# if new).
pictures: play-deps
	test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target picture_files install_files -j $(JOBS)

# The page's tests drive chromium through puppeteer-core, from the npm registry at the
# versions of package-lock.json; it never downloads a browser of its own. Where the
# registry cannot be reached, the reason is kept in $(WEB_TESTS)/npm-failed.txt and the
# page's tests report themselves skipped with it; every other test still runs.
WEB_TESTS ?= tests/web
web-test-driver:
	@if [ -f $(WEB_TESTS)/node_modules/.installed ] && \
	    [ $(WEB_TESTS)/node_modules/.installed -nt $(WEB_TESTS)/package-lock.json ]; then :; \
	elif (cd $(WEB_TESTS) && npm ci --no-audit --no-fund) > $(WEB_TESTS)/npm.log 2>&1; then \
	  touch $(WEB_TESTS)/node_modules/.installed; rm -f $(WEB_TESTS)/npm-failed.txt $(WEB_TESTS)/npm.log; \
	else \
	  { echo "npm ci in $(WEB_TESTS) failed:"; grep -m 4 -E '^npm (ERR!|error) ' $(WEB_TESTS)/npm.log; } \
	    > $(WEB_TESTS)/npm-failed.txt; \
	  echo "the page's tests will be skipped: $$(cat $(WEB_TESTS)/npm-failed.txt)"; \
	fi

web-deps:
	@sh tools/setup/install-packages.sh $(WEB_PACKAGES) $(ZIP_PACKAGES) $(NPM_PACKAGE)

play-deps:
	@sh tools/setup/install-packages.sh $(PLAY_PACKAGES)

package-deps:
	@sh tools/setup/install-packages.sh $(PLAY_PACKAGES) $(PACKAGE_PACKAGES)

windows-deps:
	@sh tools/setup/install-packages.sh $(PLAY_PACKAGES) $(PACKAGE_PACKAGES) $(WINDOWS_PACKAGES) $(ZIP_PACKAGES)

deps:
	@sh tools/setup/install-packages.sh $(PLAY_PACKAGES) $(PACKAGE_PACKAGES) $(TEST_PACKAGES) $(WEB_PACKAGES) \
	  $(WINDOWS_PACKAGES) $(ZIP_PACKAGES) $(NPM_PACKAGE)

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(WEB_OUTPUT) $(WEB_DIST) $(WINDOWS_BUILD)
