# The two commands of the README, and a few for developers.
#   make run   installs what is missing, builds, starts build/marvane here
#   make test  installs what is missing, builds, runs every test through ctest
.PHONY: run test asan bench fuzz deps build clean

PACKAGES := g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev libsdl2-dev xvfb xauth clang libclang-rt-14-dev libnlopt-cxx-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
# Extra options for CMake, such as -DMARVANE_WERROR=ON (CI builds with it).
CMAKE_ARGS ?=

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:" $$missing; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  elif command -v sudo >/dev/null 2>&1; then \
	    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "missing packages; run as root:  apt-get update && apt-get install -y $$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build build -j $(JOBS)

run: build
	./build/marvane $(ARGS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARVANE_SANITIZE=ON -DMARVANE_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: build
	./build/bench/marvane_bench

clean:
	rm -rf build build-asan build-fuzz

# The reader of the data file under libFuzzer for a minute, starting from tests/fuzz_seeds;
# what it finds new goes to build-fuzz/corpus.
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DMARVANE_FUZZ=ON -DMARVANE_SANITIZE=ON -DMARVANE_BENCH=OFF -DMARVANE_WINDOW=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_data_file
	mkdir -p build-fuzz/corpus
	./build-fuzz/tests/fuzz_data_file -max_total_time=60 build-fuzz/corpus tests/fuzz_seeds
