# Newcomer entry points:  make run [ARGS="..."]   and   make test
BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)

.PHONY: deps build run test bench fuzz package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) 

# The program as a user starts it: first-time setup when no data directory
# is recorded, else the login. ARGS are passed on (a data directory as the
# first argument replaces the recorded one for this run).
run: build
	./$(BUILD)/shell/ledgerlark $(ARGS)

# A Debian package of the three programs with the desktop entry, the help
# and the manual page, in build/ (install it with: sudo apt install ./build/ledgerlark_*.deb).
package: build
	@cd $(BUILD) && cpack -G DEB

test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLL_WERROR=ON -DLL_BUILD_TESTS=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j$(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLL_BUILD_TESTS=OFF -DLL_BUILD_BENCH=ON >/dev/null
	@cmake --build build-bench -j$(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-bench build-fuzz build-asan
