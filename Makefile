# Quick start: `make run` boots the sample hall, `make test` builds and runs every test.
BUILD     ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS      ?= $(shell nproc)
FRAMES    ?= 300
FUZZ_SECONDS ?= 60
RUN_ARGS  ?=

.PHONY: all deps configure build run test test-unit test-asan fuzz bench golden clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Headless by default (no display needed); the last frame lands in $(BUILD)/last-frame.png.
# RUN_ARGS=--window opens the window instead.
run: build
	$(BUILD)/app/talmorex-hall --frames $(FRAMES) --snapshot $(BUILD)/last-frame.png $(RUN_ARGS)

test-unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every suite labelled "sanitize" also runs under AddressSanitizer and UBSan.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DHALL_SANITIZE=ON -DHALL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target sanitize_tests
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L sanitize

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DHALL_FUZZ=ON -DHALL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: test-unit test-asan fuzz

# Refreshes the golden pictures on purpose: the drawing tests write their pictures into
# tests/fixtures/golden/ instead of comparing. Look at them before committing.
golden: build
	cd $(BUILD) && HALL_GOLDEN_UPDATE=1 ctest --output-on-failure -j $(JOBS) -L golden

bench: build
	scripts/run-benches $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
