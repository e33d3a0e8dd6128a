# The two commands of a fresh machine: `make run` and `make test` (see README.md).
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja

.PHONY: all deps run test bench fuzz fuzz-check configure-release configure-fuzz build-program build-release build-test \
    build-fuzz build-tsan clean

all: test

deps:
	bash scripts/install-deps.sh

configure-release: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQUORDA_TESTS=OFF

# The program and the info panel it starts: what `make run` needs, without the benchmarks.
build-program: configure-release
	cmake --build build/release -j $(JOBS) --target quorda mevrapanel

build-release: configure-release
	cmake --build build/release -j $(JOBS)

run: build-program
	./build/release/bin/quorda

build-test: deps
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORDA_SANITIZE=ON -DQUORDA_BENCH=OFF
	cmake --build build/test -j $(JOBS)

# The threads of the serial port and the tablet also run under ThreadSanitizer, in a small tree of their own.
build-tsan: deps
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORDA_THREAD_TESTS_ONLY=ON
	cmake --build build/tsan -j $(JOBS)

test: build-test build-tsan
	cd build/test && QT_QPA_PLATFORM=offscreen \
	    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS)

# Fuzzing: each target of fuzz/ runs FUZZ_SECONDS (a minute by default), FUZZ_JOBS at a time, one core each.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
FUZZ_TARGETS ?=

configure-fuzz: deps
	cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ -DQUORDA_SANITIZE=ON -DQUORDA_FUZZ=ON -DQUORDA_TESTS=OFF -DQUORDA_BENCH=OFF

build-fuzz: configure-fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all

# The fuzz tree configured and the code only it compiles (the fuzz targets' entries, the seed writer) checked by clang,
# syntax only, with every source that declares a structured binding (gcc lets a lambda use one, clang 14 does not),
# in a few minutes; `FUZZ_CHECK=` (empty) checks every source of the tree, which takes as long as a build. The seed writer itself is run by `make test` (FuzzBuildOnDebian.SeedCorpora).
FUZZ_CHECK ?= fuzz/
fuzz-check: configure-fuzz
	python3 scripts/syntax-check.py build/fuzz $(JOBS) --with-bindings $(FUZZ_CHECK)

fuzz: build-fuzz
	bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Every benchmark runs; any that ends with a status other than 0 fails the target at the end.
bench: build-release
	@status=0; for b in build/release/bin/bench_*; do echo "== $$b"; \
	    "$$b" || { echo "== $$b failed with status $$?"; status=1; }; done; exit $$status

clean:
	rm -rf build
