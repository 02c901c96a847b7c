# Makefile -- the front door: build, run, test, benchmark, fuzz
#
#   make          build the release preset (build/release)
#   make run      build and start the game from build/release/run
#   make test     build both presets and run every test under both
#   make bench    run the benchmarks (release build)
#   make fuzz     run every fuzz target for FUZZ_SECONDS seconds each
#   make install  install the game and its tools under PREFIX (default /usr/local)

FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
CTEST_ARGS ?=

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

run: release
	@scripts/run-game build/release/run

test: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@cmake --preset debug-asan >/dev/null
	@cmake --build --preset debug-asan
	@status=0; \
	  echo "== tests: release"; ctest --preset release $(CTEST_ARGS) || status=1; \
	  echo "== tests: debug-asan"; ctest --preset debug-asan $(CTEST_ARGS) || status=1; \
	  exit $$status

bench: release
	@scripts/run-benchmarks build/release/bin

fuzz: fuzz-build
	@scripts/run-fuzzers build/fuzz/bin $(FUZZ_SECONDS)

install: release
	@cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
