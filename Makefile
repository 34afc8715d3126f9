# The two set-up commands: `make run` builds and starts the modeller,
# `make test` builds and runs every test (plain, then under ASan/UBSan).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS  ?= 20000
# An input that hangs for ten seconds fails the run; each harness stops
# after ten minutes at most.
FUZZ_LIMITS = -timeout=10 -max_total_time=600
JOBS       ?= $(shell nproc)
CMAKE_GEN   = -G Ninja

.PHONY: all deps build run test check asan fuzz bench clean

all: build

deps:
	./scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zorv

# Quick loop for development: plain build and tests only. Besides one
# process per test case, ctest runs each test program whole, once in its own
# order and once shuffled per seed (label "whole", the seed in the name).
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZORV_SANITIZE=ON

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L unit
	# The views' frames too; what the display libraries keep is theirs, not
	# a leak of ours to report.
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L display

# The libFuzzer harnesses (clang): each reads its seed corpus, then a fixed
# number of generated inputs; what they add, and the inputs that crash, hang
# or run slowly, go to the build folder.
$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	set -e; for src in tests/fuzz/*_fuzz.cpp; do \
	  name=$$(basename $$src .cpp); mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/artifacts/$$name; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ./$(FUZZ_BUILD)/tests/fuzz/$$name \
	    -runs=$(FUZZ_RUNS) $(FUZZ_LIMITS) -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name/ \
	    $(FUZZ_BUILD)/corpus/$$name tests/fuzz/corpus/$${name%_fuzz}; \
	done

test: check asan fuzz

# Every benchmark program in turn; the first that fails stops the run.
bench: build
	set -e; for b in $(BUILD)/bench/*_bench; do if [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
