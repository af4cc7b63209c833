# Every target installs the Debian packages that it needs and finds missing.
BUILD_PACKAGES := g++ cmake ninja-build zlib1g-dev libgmp-dev libboost-graph-dev \
                  libgtest-dev libgmock-dev libbenchmark-dev
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 120
CODE = $(shell find src tests bench fuzz examples -name '*.cpp' -o -name '*.h')

.PHONY: all packages configure program example library-example test sanitize bench accuracy fuzz \
        format format-check tidy clean

all: configure
	cmake --build --preset release -j $(JOBS)

packages:
	scripts/install-packages $(BUILD_PACKAGES)

configure: packages
	cmake --preset release

program: configure
	cmake --build --preset release -j $(JOBS) --target skeinwalk

example: program
	build/skeinwalk examples/bridge.cnf 1 build/bridge.answer
	@awk '{ printf "\nThe answer is %s: the probability is %g.\n", $$1, 10 ^ $$1 }' build/bridge.answer

# Builds against an installation, as a user of the library would.
library-example: all
	cmake --install build --prefix build/installed >/dev/null
	cmake -S examples/marginals -B build/marginals -G Ninja -DCMAKE_PREFIX_PATH="$(CURDIR)/build/installed"
	cmake --build build/marginals
	cd examples/marginals && ../../build/marginals/marginals lawn.uai lawn.evid >../../build/lawn.marginals
	diff examples/marginals/lawn.marginals build/lawn.marginals
	@cat build/lawn.marginals

test: all
	ctest --preset release -j $(JOBS)

sanitize: packages
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: configure
	cmake --build --preset release --target benchmarks
	build/benchmarks

accuracy: configure
	cmake --build --preset release --target accuracy
	build/accuracy

fuzz: packages
	scripts/install-packages clang libclang-rt-dev
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzzers
	ls fuzz/seeds | xargs -P $(JOBS) -n 1 scripts/run-fuzzer $(FUZZ_SECONDS)

format:
	scripts/install-packages clang-format
	@clang-format -i $(CODE)

format-check:
	scripts/install-packages clang-format
	@clang-format --dry-run --Werror $(CODE)

tidy: configure
	scripts/install-packages clang-tidy
	find src -name '*.cpp' | xargs -P $(JOBS) -n 1 clang-tidy -p build --quiet

clean:
	rm -rf build build-*
