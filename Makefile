# The two set-up commands: `make run` installs what the modeller needs, builds
# it and starts it; `make test` installs what the tests need besides, builds
# and runs every test (plain, under ASan/UBSan, the threaded ones under
# TSan, and the fuzzers).
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS  ?= 20000
# An input that hangs for ten seconds fails the run; each harness stops
# after ten minutes at most.
FUZZ_LIMITS = -timeout=10 -max_total_time=600
JOBS       ?= $(shell nproc)
CMAKE_GEN   = -G Ninja

.PHONY: all deps deps-run build run test check asan tsan fuzz bench clean

all: build

# Everything: the modeller's packages and the tests' tools.
deps:
	./scripts/install-deps.sh test

# What building and running the modeller needs, nothing more.
deps-run:
	./scripts/install-deps.sh run

CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A build folder that `make run` made without the tests gets them now.
build: deps
	grep -q '^ZORV_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || $(CONFIGURE) -DZORV_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The modeller and its sample plug-ins only; a build folder that has the
# tests keeps them.
run: deps-run
	test -f $(BUILD)/build.ninja || $(CONFIGURE) -DZORV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target zorv sample_plugins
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

# The tests whose meshes are made on threads (label "threads"), under
# ThreadSanitizer; only their two test programs are built.
$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_TSAN=ON

tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_view test_display
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L threads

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

test: check asan tsan fuzz

# Every benchmark program in turn; the first that fails stops the run.
bench: build
	set -e; for b in $(BUILD)/bench/*_bench; do if [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
