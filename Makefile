# The two commands of the README, and a few more for developers.
#   make run    builds and starts the system on the demo installation
#   make test   builds and runs every test
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench demo clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@bash tools/run-demo.sh $(BUILD)

bench:
	cmake -S . -B build-bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DVENDALO_BENCH=ON -DVENDALO_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

demo: build
	rm -rf demo
	@bash tools/run-demo.sh $(BUILD) --build-only

clean:
	rm -rf $(BUILD) build-bench
