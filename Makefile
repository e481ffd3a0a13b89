MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
DESTDIR ?=
# Extra CMake settings, e.g. CMAKE_ARGS=-DORACLUM_WERROR=ON
CMAKE_ARGS ?=

.PHONY: all programs run test bench fuzz configure install uninstall deps deps-programs clean

all: programs

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS) >/dev/null

# Only the two programs: the tests and benchmarks are built by `make test`.
programs: deps-programs configure
	cmake --build $(BUILD) -j $(JOBS) --target oraclum quoteview

run: programs
	@if [ -t 0 ] && [ -t 1 ]; then \
	  cd data && ../$(BUILD)/oraclum LOCAL; \
	else \
	  echo "make run: the door shows itself on a terminal; start it from one: cd data && ../$(BUILD)/oraclum LOCAL" >&2; \
	  exit 1; \
	fi

test: deps configure
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/oraclum_bench
	$(BUILD)/hangup_bench
	@if [ -x $(BUILD)/quoteview_bench ]; then $(BUILD)/quoteview_bench; fi

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip --prefix "$(PREFIX)"

uninstall:
	@tools/uninstall.sh "$(DESTDIR)$(PREFIX)"

# Every libFuzzer target of fuzz/ for FUZZ_SECONDS (default 60) each.
fuzz:
	tools/fuzz.sh

deps:
	@tools/deps.sh

deps-programs:
	@tools/deps.sh programs

clean:
	rm -rf $(BUILD)
