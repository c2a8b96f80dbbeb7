# The two everyday commands. Each installs what it needs first.
.PHONY: play test build deps asan tsan fuzz bench clean sim crashloop soak format format-check tidy clang \
  web play-web web-test

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

play: build
	@scripts/play

test: build
	@ctest --preset default

# The browser build in build/web/ (README: the browser), and the reference server serving it
# on a free loopback port (PLAY_WEB_LISTEN=0.0.0.0:PORT for a phone on the same network).
web: deps
	@scripts/build-web

play-web: web build
	@scripts/play-web

# The browser tests: headless Chromium as a phone against the server serving build/web.
web-test: web build
	@tests/web/run-web-tests

# Every benchmark (Google Benchmark), engine then game; figures in README.md.
bench: build
	@build/default/bench/engine_bench
	@build/default/bench/game_bench

# The balance simulator's default run (tools/sim/README.md), over the last one in build/sim;
# SIM_ARGS adds options.
sim: build
	@build/default/tools/sim/nekoyashiki-sim run --force --out build/sim $(SIM_ARGS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

# The threaded tests (HTTP client and its driver use, the window and its control thread)
# under ThreadSanitizer.
tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@ctest --preset tsan

# Every fuzz target for FUZZ_SECONDS each (default 60): executions, coverage, crashes.
FUZZ_SECONDS ?= 60
fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS)

# 200 rounds of play killed with SIGKILL at random moments (CI runs 20 within the suite).
crashloop: build
	@NEKO_CRASHLOOP_ROUNDS=200 build/default/tests/game_tests --gtest_filter='CrashLoop.*'

# A random player for seven days of game time under ASan + UBSan (CI runs 30 minutes), and a
# week of the same play with and without jumps over frames (CI runs ten minutes of it under
# ASan, two hours in the plain build).
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@NEKO_SOAK_SECONDS=604800 build/asan/tests/game_tests --gtest_filter='Soak.*'
	@NEKO_JUMP_CHECK_SECONDS=604800 build/asan/tests/game_tests --gtest_filter='JumpEquivalence.*'

# Style (CONTRIBUTING.md): clang-format over every tracked C++ file, in place; format-check
# only reports what it would change. Format passes twice: clang-format 14 settles a few
# wrapped initialiser lists only on its second pass.
CXX_SOURCES = git ls-files -z -- '*.cpp' '*.h'
format: deps
	@$(CXX_SOURCES) | xargs -0 -r -n 32 -P 4 clang-format-14 -i
	@$(CXX_SOURCES) | xargs -0 -r -n 32 -P 4 clang-format-14 -i

format-check: deps
	@$(CXX_SOURCES) | xargs -0 -r -n 32 -P 4 clang-format-14 --dry-run --Werror

# clang-tidy (.clang-tidy) over every file the clang build compiles, four at a time; fails on any
# finding (the whole output is kept in build/clang/tidy.log). About 20 CPU-minutes: not part of
# CI, run it before a change lands.
tidy: deps
	@cmake --preset clang >/dev/null
	@run-clang-tidy-14 -p build/clang -quiet -j 4 '^$(CURDIR)/(engine|game|server|tools|tests|bench|fuzz)/' \
	  >build/clang/tidy.log 2>&1; rc=$$?; \
	  sed 's/\x1b\[[0-9;]*m//g' build/clang/tidy.log | grep -v -E \
	    '^clang-tidy-14 |^[0-9]+ warnings? generated\.$$|^Suppressed [0-9]+ warnings|^Use -header-filter|^$$'; \
	  exit $$rc

clean:
	rm -rf build
