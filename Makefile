# The two commands of the README. Both install what is missing, then build.
BUILD ?= build
# One package a line, so changes to the list merge cleanly.
PACKAGES := \
  cmake \
  g++ \
  make \
  pkg-config \
  libsdl2-dev \
  libpng-dev \
  libgtest-dev \
  libgmock-dev \
  libbenchmark-dev \
  nlohmann-json3-dev \
  python3 \
  xvfb
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build deps clean

play: build
	cd $(BUILD) && ./snorvels

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@sh tools/install-packages.sh $(PACKAGES)

clean:
	rm -rf $(BUILD)
