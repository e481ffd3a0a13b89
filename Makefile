BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test bench fuzz build deps clean

run: build
	cd data && ../$(BUILD)/oraclum LOCAL

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/oraclum_bench
	@if [ -x $(BUILD)/quoteview_bench ]; then $(BUILD)/quoteview_bench; fi

# Every libFuzzer target of fuzz/ for FUZZ_SECONDS (default 60) each.
fuzz:
	tools/fuzz.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/deps.sh

clean:
	rm -rf $(BUILD)
