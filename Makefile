# The two commands of the README, and a few for developers.
#   make run      installs what is missing, builds, starts build/marvane here
#   make test     installs what is missing, builds (the web version too), runs every test through ctest
#   make install  the program, desktop entry, icons, manual page and licence under PREFIX
#   make package  the Debian package, in build-package/
#   make web      builds the web version into build-web/, a folder of static files (with NLopt
#                 built for it from Debian's source package, for the studio's design search)
#   make serve    serves build-web/ on 127.0.0.1 for a look in the browser
.PHONY: run test asan haswell format-check bench fuzz deps build clean install uninstall package \
        web serve web-deps web-test-deps

PACKAGES := g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev libsdl2-dev libx11-dev libxtst-dev xvfb xauth clang libclang-rt-14-dev \
            help2man man-db groff-base desktop-file-utils dpkg-dev lintian \
            libcli11-dev nlohmann-json3-dev hyperfine python3 clang-format \
            libcairo2-dev python3-ezdxf librsvg2-bin poppler-utils libnlopt-cxx-dev python3-iapws \
            libcpp-httplib-dev time python3-mpmath
# The web version is built with Emscripten and tested in Chromium; Node.js and npm come with
# them from Debian where the machine has none of its own.
WEB_PACKAGES := emscripten chromium python3
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
# Extra options for CMake, such as -DMARVANE_WERROR=ON (CI builds with it).
CMAKE_ARGS ?=
# Where `make install` puts the program, under DESTDIR when one is given (for staging).
PREFIX ?= /usr/local
DESTDIR ?=

deps:
	@tools/install_packages.sh $(PACKAGES)

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build build -j $(JOBS)

run: build
	./build/marvane $(ARGS)

test: web-deps build web web-test-deps
	cd build && ctest --output-on-failure -j $(JOBS)

# The sanitizers' runtimes need the shared libstdc++, which this build keeps (MARVANE_STATIC_RUNTIME).
asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARVANE_SANITIZE=ON -DMARVANE_BENCH=OFF \
	  -DMARVANE_STATIC_RUNTIME=OFF $(CMAKE_ARGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The tests once more on a build for processors with fused multiply-add (-march=haswell): the model
# is compiled so that it gives the same bits there as anywhere. The browser tests are left out: the
# web build is not this one.
haswell: deps
	cmake -S . -B build-haswell -DCMAKE_BUILD_TYPE=Release -DMARVANE_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-march=haswell $(CMAKE_ARGS)
	cmake --build build-haswell -j $(JOBS)
	cd build-haswell && ctest --output-on-failure -j $(JOBS) -E '^web_browser$$'

# The tree as clang-format would leave it (the committed .clang-format); nothing is changed.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

bench: build
	./build/bench/marvane_bench

clean:
	rm -rf build build-asan build-haswell build-fuzz build-package build-web build-web-cmake

# The web build goes in too, for marvane studio.
install: build web
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes the files that `make install` with the same PREFIX and DESTDIR put there: those of an
# install made afresh into a scratch folder.
uninstall:
	@test -f build/cmake_install.cmake || { echo "nothing built here to uninstall"; exit 1; }
	@scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	  DESTDIR="$$scratch" cmake --install build --prefix "$(PREFIX)" >/dev/null && \
	  (cd "$$scratch" && find . ! -type d) | sed 's|^\.||' | while read -r file; do \
	    rm -fv "$(DESTDIR)$$file"; \
	  done
	@rmdir "$(DESTDIR)$(PREFIX)/share/doc/marvane" 2>/dev/null || true
	@rmdir "$(DESTDIR)$(PREFIX)/share/marvane/web" "$(DESTDIR)$(PREFIX)/share/marvane" 2>/dev/null || true

# The Debian package, compiled with Debian's build flags (hardened) in a build folder of its own:
# build-package/marvane_<version>-1_<architecture>.deb.
package: deps web
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DMARVANE_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_ARGS)
	cmake --build build-package -j $(JOBS) --target package
	@ls build-package/*.deb

# The packages of the build and those of the web version in one go (one apt-get update); Node.js
# and npm from Debian only where the machine has none of its own.
web-deps:
	@tools/install_packages.sh $(PACKAGES) --no-recommends $(WEB_PACKAGES) nodejs:node npm:npm

# Debian's emscripten runs its tools with the machine's Node.js, which may not look in Debian's
# folder of JavaScript modules by itself.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: web-deps
	$(WEB_ENV) JOBS=$(JOBS) tools/nlopt_web.sh build-web-cmake/nlopt
	$(WEB_ENV) emcmake cmake -S . -B build-web-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DMARVANE_WEB_OUT=$(CURDIR)/build-web $(CMAKE_ARGS)
	$(WEB_ENV) cmake --build build-web-cmake -j $(JOBS)

PORT ?= 8000
serve: web
	@echo "marvane at http://127.0.0.1:$(PORT)/  (Ctrl-C ends the server)"
	cd build-web && python3 -m http.server --bind 127.0.0.1 $(PORT)

# The browser tests drive Chromium with puppeteer-core, at the version of the lock file; it
# downloads no browser of its own.
web-test-deps: web-deps
	@if [ ! -d tests/web/node_modules/puppeteer-core ] || \
	    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then \
	  cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; \
	fi

# The fuzz targets under libFuzzer, each for a bounded time from its seeds: the reader of the data
# file (tests/fuzz_seeds) and whole sessions, data file and key script (tests/fuzz_seeds_session).
# What they find new goes to build-fuzz/corpus and build-fuzz/corpus_session; the program's own
# messages on standard error are left out of the session fuzzer's log. Then random command lines
# against the sanitized program (tools/fuzz_commands.py): no output in place of a data file, no
# nan, no abort; FUZZ_SEED repeats a run.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?= $(shell date +%s)
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DMARVANE_FUZZ=ON -DMARVANE_SANITIZE=ON -DMARVANE_BENCH=OFF -DMARVANE_WINDOW=OFF \
	  -DMARVANE_STATIC_RUNTIME=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_data_file fuzz_session marvane
	mkdir -p build-fuzz/corpus build-fuzz/corpus_session
	./build-fuzz/tests/fuzz_data_file -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus tests/fuzz_seeds
	./build-fuzz/tests/fuzz_session -max_total_time=$(FUZZ_SECONDS) -timeout=20 -close_fd_mask=2 \
	  build-fuzz/corpus_session tests/fuzz_seeds_session
	python3 tools/fuzz_commands.py --seconds $(FUZZ_SECONDS) --seed $(FUZZ_SEED) build-fuzz/marvane
