# The two commands that do everything on a fresh machine:
#   make run    install what is missing, build, generate issue six, start it
#   make test   install what is missing, build, run the whole suite
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?=
SOAK_FRAMES ?= 100000
SOAK_SECONDS ?= 600
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ISSUE := $(BUILD)/quorlix6
WEB_BUILD ?= $(BUILD)/web-build
WEB ?= $(BUILD)/web
WEB_PORT ?= 8642
WEB_PREFIX := $(abspath $(BUILD))/web-deps/prefix

.PHONY: all deps configure build setup run test test-sanitize soak soak-fake soak-window bench fuzz lint install package clean web-deps web serve-web test-web

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(if $(CI),-DQRX_WERROR=ON) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The configurator in the built issue's folder, where `make run` reads qrx.cfg.
setup: build
	@cd $(ISSUE) && ./configurator

run: build
	@cd $(ISSUE) && { [ -f qrx.cfg ] || ./configurator; } && ./viewer

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -LE whole

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer: every
# case in a process of its own, and every test program once more whole in one
# process (label whole): a block a case leaves in a global is still reachable
# when that case's own process ends, and is lost, and reported, only when a
# later case replaces it. The end-to-end scripts already ran in
# `make test`; of them only the bad-input table runs again here, where the
# sanitizers watch the viewer on damaged files (the others drive GTK and GL
# modules of the system, whose caches the leak checker reports after the
# modules are unloaded).
test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DQRX_SANITIZE=ON -DQRX_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && export LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 && \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -LE e2e && \
	  ctest --output-on-failure --timeout 900 -R '^e2e\.bad_inputs$$'

# Every reader of outside input, and the viewer's start-up, under libFuzzer
# (clang), seeded from issue six and fuzz/corpus, FUZZ_SECONDS seconds each,
# FUZZ_JOBS targets at once (default all); fails on any finding, else leaves
# the minimised corpora in fuzz/corpus.
fuzz: build
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQRX_FUZZ=ON -DQRX_BUILD_TESTS=OFF -DQRX_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(ISSUE) $(BUILD)/qrx $(FUZZ_SECONDS)

# Formatting, cppcheck's agreed checks, no extern in .cpp files.
lint: deps
	@bash scripts/lint.sh

# The browser edition in $(WEB): index.html, viewer.js, viewer.wasm and the
# issue, built with emscripten in $(WEB_BUILD) (the toolchain's programs run
# under Node with the two settings below).
web web-deps: export NODE_PATH = /usr/share/nodejs
web web-deps: export NODE_OPTIONS = --no-experimental-fetch

web-deps:
	@bash scripts/install-web-deps.sh $(BUILD)

web: build web-deps
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(if $(CI),-DQRX_WERROR=ON) \
	  -DQRX_WEB_PREFIX=$(WEB_PREFIX) -DQRX_WEB_DIR=$(abspath $(WEB)) -DQRX_WEB_NATIVE=$(abspath $(BUILD)) \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "serving $(WEB) on http://127.0.0.1:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)

# The browser edition in headless Chromium, and its decoders against the
# native ones.
test-web: web
	@bash tests/web/run.sh $(BUILD) $(WEB_BUILD) $(WEB)

# The long read. soak-fake: a scripted reader on the fake platform at full
# speed for SOAK_FRAMES frames, plain (the memory high-water mark after the
# last round must equal the one after the first) and under the sanitizers
# (no leak, no report); it writes the route that soak-window replays.
# soak-window: the real viewer under Xvfb with SDL's disk audio, driven
# through that route by key presses for at least SOAK_SECONDS seconds.
soak: soak-window

soak-fake: build
	@mkdir -p $(BUILD)/soak
	@$(BUILD)/tests/qrx_soak $(ISSUE) $(SOAK_FRAMES) $(BUILD)/soak/route.txt
	@cmake -S . -B $(SAN_BUILD) -DQRX_SANITIZE=ON -DQRX_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SAN_BUILD) --target qrx_soak -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	  $(SAN_BUILD)/tests/qrx_soak $(ISSUE) $(SOAK_FRAMES)

soak-window: soak-fake
	@bash tests/soak/window_soak.sh $(ISSUE) $(BUILD) $(BUILD)/soak/route.txt $(SOAK_SECONDS)

bench: build
	@$(BUILD)/bench/qrx_bench --benchmark_counters_tabular=true

PREFIX ?= /usr/local

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
