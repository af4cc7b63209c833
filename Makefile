# Every target installs the Debian packages that it needs and finds missing.
BUILD_PACKAGES := g++ cmake ninja-build zlib1g-dev libgmp-dev libboost-graph-dev libgtest-dev libgmock-dev
JOBS ?= $(shell nproc)
CODE = $(shell find src tests -name '*.cpp' -o -name '*.h')

.PHONY: all configure test sanitize format format-check tidy clean

all: configure
	cmake --build --preset release

configure:
	scripts/install-packages $(BUILD_PACKAGES)
	cmake --preset release

test: all
	ctest --preset release -j $(JOBS)

sanitize:
	scripts/install-packages $(BUILD_PACKAGES)
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize -j $(JOBS)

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
