# The two set-up commands: `make run` and `make test`.
BUILD ?= build
SANITIZED ?= build-asan
FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)

.PHONY: deps build run window install deb test test-plain test-sanitized test-fuzz format clean

deps:
	@tools/setup-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Only what reading needs: the reader, the compiler and the sample book.
run: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target folian sample_book
	@cd $(BUILD)/books/sample && ../../src/frame/main/folian

PREFIX ?= /usr/local

# Installs the programs, the sample book, man pages and docs under PREFIX.
install: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target programs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same, in $(BUILD)/.
deb: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target programs
	@cd $(BUILD) && cpack -G DEB

# The same, in a window (SDL2).
window: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target folian-window sample_book
	@cd $(BUILD)/books/sample && ../../src/frame/main/folian-window

test: test-plain test-sanitized test-fuzz

test-plain: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitized: deps
	@cmake -S . -B $(SANITIZED) -G Ninja -DFOLIAN_SANITIZE=ON -DFOLIAN_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZED) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(SANITIZED) --output-on-failure -j $(JOBS)

# Every fuzz target (clang, libFuzzer, ASan and UBSan): its kept inputs, then
# FUZZ_SECONDS of fuzzing, as many targets at a time as there are cores.
test-fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ) -G Ninja -DFOLIAN_FUZZ=ON -DFOLIAN_BENCH=OFF \
		-DFOLIAN_WINDOW=OFF -DFOLIAN_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzz
	@ctest --test-dir $(FUZZ) -L fuzz --output-on-failure -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SANITIZED) $(FUZZ)
