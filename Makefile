# The two commands a newcomer needs: `make play` and `make test`.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
FUZZ_SECONDS ?= 20

# Directories the game writes into; the shipped tree keeps them empty.
LIB_WRITABLE := lib/apex lib/data lib/save lib/user
# The high-score file is install-time data: made empty when missing, so that
# `-s` finds a table on a fresh clone before any game has begun (the game's
# start-up makes one only when a game begins).
SCORE_FILE := lib/apex/scores.raw

.PHONY: all build build-game lib-writable play test test-plain test-shuffled test-asan fuzz bench clean

all: build

# The game and every test.
build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREMOOR_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The game alone: no test is configured or built, and no test library is needed.
build-game:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREMOOR_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target dremoor

# What a fresh clone needs before its first game: the writable directories
# and an empty score file, each made only when missing.
lib-writable:
	mkdir -p $(LIB_WRITABLE)
	[ -e $(SCORE_FILE) ] || : > $(SCORE_FILE)

play: build-game lib-writable
	./$(BUILD)/dremoor

test: test-plain test-asan fuzz

# The sessions that play the real game in a terminal, each in a process of
# its own. They fix the game's seed and wait for every screen they read, so
# like everything else they must pass the first time.
TERMINAL_SUITES := PlaySession StoreSession InterfaceSession SaveSession DungeonSession EndSession ItemSession TerminalSession ScoreListTest MonsterSession DebugSession SpoilerSession HorrorSession SpellSession PowerSession MutationSession ActivationSession SurfaceSession
empty :=
space := $(empty) $(empty)
TERMINAL_FILTER := -$(subst $(space),:,$(addsuffix .*,$(TERMINAL_SUITES)))
CTEST_RUN = ctest -j $(JOBS) --output-on-failure

test-plain: build
	tools/check-floors src $(BUILD)/CMakeFiles/dremoor_core.dir/src
	$(CTEST_RUN) --test-dir $(BUILD)
	$(MAKE) --no-print-directory test-shuffled

# The whole test binary once more in one process, in a random order, so that
# a test leaning on what another left behind shows. Each run draws its seed
# and prints it; SHUFFLE_SEED=N replays that order. The terminal sessions are
# left out: they play the game in a process of its own, out of the order's reach.
SHUFFLE_SEED ?= random
ifeq ($(SHUFFLE_SEED),random)
override SHUFFLE_SEED := $(shell echo $$(( $$(od -An -N2 -tu2 /dev/urandom) % 99999 + 1 )))
endif
test-shuffled: build
	@echo "== shuffled pass, seed $(SHUFFLE_SEED) (replay: make test-shuffled SHUFFLE_SEED=$(SHUFFLE_SEED))"
	cd $(BUILD) && ASAN_OPTIONS=detect_leaks=0 ./dremoor_tests --gtest_shuffle --gtest_random_seed=$(SHUFFLE_SEED) --gtest_brief=1 \
	  --gtest_filter='$(TERMINAL_FILTER)'

test-asan:
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DDREMOOR_SANITIZE=ON -DDREMOOR_TESTS=ON >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	$(CTEST_RUN) --test-dir $(ASAN)

# Short runs of every fuzz target over its corpus, JOBS of them at once,
# sharing FUZZ_SECONDS of running between them; longer runs by hand with
# FUZZ_SECONDS=600 make fuzz.
fuzz:
	@if ls fuzz/*.cpp >/dev/null 2>&1; then \
	  CXX=clang++ cmake -S . -B $(FUZZBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREMOOR_FUZZ=ON >/dev/null && \
	  cmake --build $(FUZZBUILD) -j $(JOBS) && \
	  tools/run-fuzz $(FUZZBUILD) $(FUZZ_SECONDS) $(JOBS); \
	else echo "no fuzz targets"; fi

# The tests are left out here: g++ 12 warns falsely about string copies in
# them at -O3, and the benchmarks do not need them. The first program that
# fails stops the run and fails it.
bench:
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DDREMOOR_BENCH=ON -DDREMOOR_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do echo "== $$b"; $$b || { echo "== $$b failed"; exit 1; }; done

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZBUILD) build-bench
