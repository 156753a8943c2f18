# Front door: `make run` shows the saver, `make test` builds and runs the tests.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= 2
CMAKE_FLAGS ?=
PREFIX     ?= /usr/local

.PHONY: all build run test asan bench clean bootstrap install uninstall

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-saver $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# `make install PREFIX=/usr DESTDIR=/tmp/pkg` for packaging; DESTDIR comes
# from the environment or the command line.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

asan: bootstrap
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZARVI_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS)

bench: bootstrap
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARVI_BENCHMARKS=ON >/dev/null
	cmake --build build-bench -j$(JOBS) --target zarvi_bench
	build-bench/bench/zarvi_bench
	cmake --build build-bench -j$(JOBS) --target zarvi32
	bench/saver_figures.sh build-bench/saver/zarvi32

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench
