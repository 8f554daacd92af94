# VELDA: the set-up commands of the README, plus the pieces they are made of.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CLI         = $(BUILD)/bin/velda-cli
EXAMPLE     = examples/balcony.vdt
DEMO_OUT    = $(BUILD)/demo

.PHONY: all deps build build-asan demo run check test test-asan fuzz bench clean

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

demo: build
	scripts/demo.sh $(CLI) $(EXAMPLE) $(DEMO_OUT)

run: build
	$(BUILD)/bin/velda $(EXAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L core

fuzz: build-asan
	scripts/run-fuzzers.sh $(ASAN_BUILD)

check: test fuzz test-asan

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDA_BENCH=ON
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench
