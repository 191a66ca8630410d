# The everyday commands: `make` builds, `make run` starts the program,
# `make test` runs every test. CMake does the real work in build/. Each
# command first has scripts/bootstrap.sh install what it needs, and no more.
# The folders named below reach the scripts through the environment, never
# through the command line, so that a space in one stays part of it.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS := $(shell nproc 2>/dev/null || echo 1)
export BUILD_DIR

.PHONY: all build run test install uninstall package fuzz bench clean

all: build

build:
	@sh scripts/bootstrap.sh build
	@sh scripts/configure.sh "$$BUILD_DIR" $(CMAKE_FLAGS)
	cmake --build "$$BUILD_DIR"

run: build
	@"$$BUILD_DIR/trellisworth"

# On a terminal ctest shows its progress on one line; elsewhere (CI, a log)
# the tests that pass go unnamed. A test that fails shows its output.
test:
	@sh scripts/bootstrap.sh test
	@sh scripts/configure.sh "$$BUILD_DIR" -DTRELLIS_TESTS=ON $(CMAKE_FLAGS)
	cmake --build "$$BUILD_DIR"
	@cd "$$BUILD_DIR" && if [ -t 1 ]; then \
	    ctest --parallel $(JOBS) --output-on-failure --progress; \
	else \
	    bash -o pipefail -c 'ctest --parallel $(JOBS) --output-on-failure --progress | grep -v -E "^ +Start +[0-9]+: | +Passed +[0-9.]+ sec$$"'; \
	fi

# Installs under PREFIX, within DESTDIR when set, as
# `make install PREFIX=/usr DESTDIR=/tmp/stage`, and notes each file and
# directory it made in PREFIX/share/trellisworth/install_record.txt there.
# `make uninstall`, with the same PREFIX and DESTDIR, takes back exactly
# those, and refuses without a record.
PREFIX ?= /usr/local
DESTDIR ?=
export PREFIX DESTDIR

install: build
	@sh scripts/install.sh install "$$BUILD_DIR" "$$PREFIX"

uninstall:
	@sh scripts/install.sh uninstall "$$PREFIX"

# The Debian package, built in a directory of its own with Debian's flags;
# a maintainer of its own as PACKAGE_FLAGS='-DTRELLIS_MAINTAINER="Name <address>"'.
PACKAGE_DIR ?= build-package
PACKAGE_FLAGS ?=
export PACKAGE_DIR

package:
	@sh scripts/bootstrap.sh package
	@sh scripts/package.sh "$$PACKAGE_DIR" $(PACKAGE_FLAGS)

# Builds the fuzzers with clang in build-fuzz/ and runs each for
# FUZZ_SECONDS seconds; not part of `make test`.
FUZZ_SECONDS ?= 60
fuzz:
	@sh scripts/bootstrap.sh fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh scripts/fuzz.sh

# Benchmarks build apart from the tests, optimised, and need Google Benchmark;
# every benchmark of bench/ runs, then the program itself is measured in a
# pseudo-terminal.
BENCH_DIR ?= build-bench
export BENCH_DIR

bench:
	@sh scripts/bootstrap.sh bench
	@sh scripts/configure.sh "$$BENCH_DIR" -DTRELLIS_BENCH=ON -DTRELLIS_TESTS=OFF
	cmake --build "$$BENCH_DIR" --target trellis_benchmarks trellis_terminal_bench
	"$$BENCH_DIR/bench/trellis_benchmarks"
	"$$BENCH_DIR/bench/trellis_terminal_bench"

clean:
	rm -rf "$$BUILD_DIR" build-sanitize build-fuzz "$$BENCH_DIR" "$$PACKAGE_DIR"
