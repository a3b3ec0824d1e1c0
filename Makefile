# SPDX-License-Identifier: MIT
# The two everyday commands are `make run` and `make test`; both set up the machine first.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX ?= $(HOME)/.local
SECONDS ?= 60

# CI sets WERROR=ON: a new compiler warning fails the build.
WERROR ?= OFF

.PHONY: all setup configure program build run test install package bench bench-cli format sanitize san-configure soak fuzz windows-check screenshots clean

# One line for each file compiled: no "Entering directory" lines where Make builds the folder.
MAKEFLAGS += --no-print-directory

# A new build folder is made with Ninja where it is installed; a folder made before keeps the
# generator it was made with (CMake refuses another).
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

all: build

setup:
	@tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=Release \
		-DVELLUMOR_WERROR=$(WERROR) >/dev/null

# The program and its window module only: the tests, benchmarks and fuzz targets wait for
# `make test`, `make bench` and `make fuzz`.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellumor

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: program
	cd $(BUILD) && ./vellumor

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program, its template, a desktop entry and an icon under PREFIX; the desktop's menu and
# "Open with" for ".wad" files list it once their caches know the entry.
install: program
	cmake --install $(BUILD) --prefix "$(PREFIX)"
	@if command -v update-desktop-database >/dev/null; then \
		update-desktop-database -q "$(PREFIX)/share/applications" || true; fi

# A Debian package of the same files at /usr: build/vellumor_VERSION_ARCH.deb.
package: program
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/vellumor_*.deb

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellumor-bench
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ./bench/vellumor-bench

# The batch commands as whole processes against common tools (hyperfine); figures as ratios.
bench-cli: build
	bench/cli_speed.sh $(BUILD)

# Every source file compiled for Windows (MinGW-w64, syntax only).
windows-check:
	@tools/windows-check.sh

# The user guide's pictures: the window on a generated sample WAD, each view as a PNG.
screenshots: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellumor-screenshots
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ./tests/vellumor-screenshots $(CURDIR)/docs/images

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# intercept_strndup=0: the X keyboard library passes strndup unterminated buffers with a length,
# which the sanitizer's wrapper reads past.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_strndup=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

san-configure:
	@tools/setup.sh --clang
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(SAN_BUILD) $(call generator,$(SAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DVELLUMOR_SANITIZE=ON -DVELLUMOR_BENCH=OFF >/dev/null

sanitize: san-configure
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

# The monkey under the sanitizers: random seeds for SECONDS seconds, each run in a child process.
soak: san-configure
	@cmake --build $(SAN_BUILD) -j $(JOBS) --target vellumor-monkey
	cd $(SAN_BUILD) && $(SAN_ENV) ./tests/vellumor-monkey --seconds $(SECONDS)

fuzz:
	@tools/setup.sh --clang
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMOR_FUZZ=ON -DVELLUMOR_BENCH=OFF -DVELLUMOR_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	@tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
