# The everyday commands: `make` builds, `make run` starts the program,
# `make test` runs every test. CMake does the real work in build/.
BUILD_DIR ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?=

.PHONY: all build run test bootstrap clean install uninstall package fuzz bench bench-bootstrap
PREFIX ?= /usr/local

all: build

bootstrap:
	@sh scripts/bootstrap.sh

$(BUILD_DIR)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: bootstrap $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR)

run: build
	@$(BUILD_DIR)/trellisworth

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure

# Honours DESTDIR, as `make install DESTDIR=/tmp/stage PREFIX=/usr`.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last install put in place, as listed by CMake.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "uninstall: nothing installed from $(BUILD_DIR)" >&2; exit 1; }
	while read -r file; do rm -fv "$(DESTDIR)$$file"; done < $(BUILD_DIR)/install_manifest.txt

package: build
	cd $(BUILD_DIR) && cpack

# Builds the fuzzers with clang in build-fuzz/ and runs each for
# FUZZ_SECONDS seconds; not part of `make test`.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh scripts/fuzz.sh

# Benchmarks build apart from the tests, optimised, and need Google Benchmark;
# every benchmark of bench/ runs, then the program itself is measured in a
# pseudo-terminal.
BENCH_DIR ?= build-bench

bench-bootstrap:
	@sh scripts/bootstrap.sh libbenchmark-dev

$(BENCH_DIR)/CMakeCache.txt: | bench-bootstrap
	cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTRELLIS_BENCH=ON -DTRELLIS_TESTS=OFF

bench: bench-bootstrap $(BENCH_DIR)/CMakeCache.txt
	cmake --build $(BENCH_DIR) --target trellis_benchmarks trellis_terminal_bench
	$(BENCH_DIR)/bench/trellis_benchmarks
	$(BENCH_DIR)/bench/trellis_terminal_bench

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz $(BENCH_DIR)
