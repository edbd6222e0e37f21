# The two commands of the README, `make play` and `make test`. Both install what is missing,
# then build. `make package` makes the Debian package.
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
  libpng-dev \
  nlohmann-json3-dev \
  libenet-dev \
  libsodium-dev \
  libzstd-dev \
  libminiupnpc-dev \
  libnatpmp-dev
# What the Debian package needs besides.
PACKAGE_PACKAGES := \
  dpkg-dev \
  file
# What the tests need besides (they check the install and the package too).
TEST_PACKAGES := \
  libgtest-dev \
  libgmock-dev \
  libbenchmark-dev \
  python3 \
  xvfb \
  xdotool \
  desktop-file-utils \
  appstream \
  lintian \
  pulseaudio \
  pulseaudio-utils \
  iproute2 \
  nftables \
  miniupnpd \
  vde2
JOBS := $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play play-build test build package deps play-deps package-deps clean

# Only the game and its picture files: no tests, no test libraries.
play: play-build
	cd $(BUILD) && ./snorvels

play-build: play-deps
	$(CONFIGURE) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything: the game, the tests and the benchmarks.
build: deps
	$(CONFIGURE) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The Debian package of the game, built in a folder of its own with Debian's hardening flags.
package: package-deps
	sh tools/build-package.sh $(PACKAGE_BUILD) $(JOBS)

play-deps:
	@sh tools/install-packages.sh $(PLAY_PACKAGES)

package-deps:
	@sh tools/install-packages.sh $(PLAY_PACKAGES) $(PACKAGE_PACKAGES)

deps:
	@sh tools/install-packages.sh $(PLAY_PACKAGES) $(PACKAGE_PACKAGES) $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD)
