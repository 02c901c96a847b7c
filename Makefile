# Makefile -- the front door: build, run, test, benchmark, fuzz
#
#   make          build the release preset (build/release)
#   make run      build the game, the compiler, the data tools and the run tree, and start the game
#   make test     build both presets and run every test under both
#   make bench    run the benchmarks (release build)
#   make fuzz     run every fuzz target for FUZZ_SECONDS seconds each
#   make install  install the game and its tools under PREFIX (default /usr/local)

FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
CTEST_ARGS ?=
# Tests run side by side on every core (an end-to-end case counts as two).
TEST_JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: all deps release debug-asan fuzz-build run test bench fuzz install clean

all: release

deps:
	@scripts/install-deps

release debug-asan: deps
	@cmake --preset $@ >/dev/null
	@cmake --build --preset $@

fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

# Only what playing needs: the tests, benchmarks and fuzz targets wait for `make`, `make test`.
run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target game
	@scripts/run-game build/release/run

test: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@cmake --preset debug-asan >/dev/null
	@cmake --build --preset debug-asan
	@status=0; \
	  echo "== tests: release"; ctest --preset release -j$(TEST_JOBS) $(CTEST_ARGS) || status=1; \
	  echo "== tests: debug-asan"; ctest --preset debug-asan -j$(TEST_JOBS) $(CTEST_ARGS) || status=1; \
	  exit $$status

bench: release
	@scripts/run-benchmarks build/release/bin

fuzz: fuzz-build
	@scripts/run-fuzzers build/fuzz/bin $(FUZZ_SECONDS)

install: release
	@cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
