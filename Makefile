# Quick start: `make run` boots the sample hall, `make test` builds and runs every test.
# The trees are the presets of CMakePresets.json: build, build-asan, build-tsan, build-fuzz.
BUILD     := build
JOBS      ?= $(shell nproc)
FRAMES    ?= 300
FUZZ_SECONDS ?= 60
RUN_ARGS  ?=
# CI builds treat warnings as errors; a developer's build only shows them.
WERROR    ?= $(if $(CI),ON,OFF)

.PHONY: all deps configure build run test test-unit test-asan test-tsan fuzz bench golden clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake --preset default -DHALL_WERROR=$(WERROR)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build --preset default -j $(JOBS)

# Headless by default (no display needed); the last frame lands in $(BUILD)/last-frame.png.
# RUN_ARGS=--window opens the window instead.
run: build
	$(BUILD)/app/talmorex-hall --frames $(FRAMES) --snapshot $(BUILD)/last-frame.png $(RUN_ARGS)

test-unit: build
	ctest --preset default -j $(JOBS)

# Every suite labelled "sanitize" also runs under AddressSanitizer and UBSan; those labelled
# "sanitize-leaks" (the network and archive suites) with leak checking on.
test-asan: deps
	cmake --preset asan -DHALL_WERROR=$(WERROR)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The suites that use threads (network loop, I/O threads, HTTP worker, log bus, device answers)
# under ThreadSanitizer; the folders are HALL_TSAN_FOLDERS in CMakeLists.txt.
test-tsan: deps
	cmake --preset tsan -DHALL_WERROR=$(WERROR)
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

test: test-unit test-asan test-tsan fuzz

# Refreshes the golden pictures on purpose: the drawing tests write their pictures into
# tests/fixtures/golden/ instead of comparing. Look at them before committing.
golden: build
	cd $(BUILD) && HALL_GOLDEN_UPDATE=1 ctest --output-on-failure -j $(JOBS) -L golden

bench: build
	scripts/run-benches $(BUILD)

clean:
	rm -rf build build-asan build-tsan build-fuzz
