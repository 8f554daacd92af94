# VELDA: the set-up commands of the README, plus the pieces they are made of.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CLI         = $(BUILD)/bin/velda-cli
EXAMPLE     = examples/balcony.vdt
DEMO_OUT    = $(BUILD)/demo

.PHONY: all deps build build-asan build-tsan demo run check test test-asan test-tsan fuzz fuzz-brief check-layers check-format bench package check-package clean

all: build

deps:
	scripts/install-deps.sh all

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVELDA_SANITIZE=ON -DVELDA_FUZZ=ON -DVELDA_GUI=OFF

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# ThreadSanitizer: only the solver tests and the document tests, where the calculation's worker
# thread meets the document and the views, and the DXF reader's tests, which read on two
# threads. Archer makes OpenMP's synchronisation visible; the libraries that are not
# instrumented (Qt, Xlib, Mesa, dxflib) are not watched, and the lock-order detector is off
# because Mesa holds more locks at once than its table takes.
$(TSAN_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDA_TSAN=ON

build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target velda_solver_tests velda_document_tests velda_drawing_tests \
	  app_document_test main_window_test

test-tsan: build-tsan
	cd $(TSAN_BUILD) && \
	  TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1 ignore_noninstrumented_modules=1 detect_deadlocks=0" \
	  OMP_TOOL_LIBRARIES=$$(ls /usr/lib/llvm-*/lib/libarcher.so | head -1) \
	  ctest --output-on-failure -j $(JOBS) -L 'solver|document|drawing'

demo: build
	scripts/demo.sh $(CLI) $(EXAMPLE) $(DEMO_OUT)

run: build
	$(BUILD)/bin/velda $(EXAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L core

# Every reader's fuzzer: a few seconds each in `check`, a minute each here.
fuzz: build-asan
	FUZZ_SECONDS=$${FUZZ_SECONDS:-60} scripts/run-fuzzers.sh $(ASAN_BUILD)

fuzz-brief: build-asan
	FUZZ_SECONDS=$${FUZZ_SECONDS:-5} scripts/run-fuzzers.sh $(ASAN_BUILD)

# The include and link layers of docs/ARCHITECTURE.md.
check-layers:
	scripts/check-layers.py

# The layout of .clang-format on every C++ file (clang-format -i --style=file FILE mends one).
check-format: deps
	scripts/check-format.sh

check: check-layers check-format test check-package fuzz-brief test-tsan test-asan

# The Debian package velda_VERSION_ARCH.deb in $(BUILD)/package (CPack).
package: build
	rm -f $(BUILD)/package/velda_*.deb
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/package/velda_*.deb

# Installs the package with apt, uses the installed programs and removes it again (as root only:
# the script says that it skipped otherwise).
check-package: build
	@if [ "$$(id -u)" -eq 0 ]; then $(MAKE) --no-print-directory package; fi
	scripts/check-package.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDA_BENCH=ON
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-bench
