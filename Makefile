# Front door: every target installs what is missing, then builds.
JOBS ?= 2

.PHONY: all deps build run test asan tsan fuzz bench format format-check layers clean

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@sh scripts/run-demo.sh

test: build
	@ctest --preset default -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

# The Qt-free code and its tests, built without the command line: the engine, key
# table, sort and loader share work between two threads.
tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan -j $(JOBS)

format-check: deps
	@sh scripts/format-check.sh

format: deps
	@FIX=1 sh scripts/format-check.sh

# core/ and settings/ (outside the store backend) include no Qt header.
layers:
	@sh scripts/check-layers.sh

# FUZZ_SECONDS per fuzzer (default 60).
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@sh fuzz/run.sh $(or $(FUZZ_SECONDS),60)

bench: build
	@sh bench/run.sh
	@bash bench/shapes.sh
	@bash bench/formats.sh
	@bash bench/gui_vs_cli.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz
