# Dotwright: `make run` to build and start, `make test` to build and run every test
# but the package's, `make test-package` for that one (it installs the package).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian packages that building and running the program need: the compiler, Qt
# with its X11 and Wayland platforms, fontconfig, and the tools that compile the
# translations. Qt's own catalogue (qt6-translations-l10n) gives the fields'
# context menu in the user's language.
RUN_PACKAGES = cmake g++ make qt6-base-dev qt6-qpa-plugins qt6-wayland \
               libfontconfig-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
# Building the tests needs Qt's private headers besides: the input-burst test
# queues its input through Qt's window-system interface.
BUILD_PACKAGES = $(RUN_PACKAGES) qt6-base-private-dev
# What `make package` needs besides (debian/control's Build-Depends, which
# dpkg-checkbuilddeps checks against this list): debhelper, and what the tests that
# the package build runs need (the validators and the fonts of the field-font tests).
PACKAGE_PACKAGES = $(BUILD_PACKAGES) build-essential dpkg-dev debhelper \
                   appstream desktop-file-utils fonts-dejavu-core fonts-liberation2 fonts-freefont-ttf
# What the tests need besides: X servers, window managers and compositors to run the
# real program under (KWin, mutter and Xwayland, with python3-xlib, python3-gi and
# gdbus to drive them and stand-in window managers; i3, sway and, from Debian 13
# on, labwc, with grim and wtype), tools that drive it and read
# its pixels, the checks of the package (lintian, hardening-check from devscripts,
# blhc), the accessibility registry, and the fonts that the tests of languages and
# field fonts use.
TEST_PACKAGES = $(PACKAGE_PACKAGES) \
                xvfb openbox icewm fluxbox xdotool xclip x11-utils x11-xkb-utils imagemagick \
                lintian devscripts blhc \
                weston kwin-wayland mutter xwayland python3-xlib python3-gi libglib2.0-bin dbus-daemon \
                at-spi2-core dbus-x11 python3-pyatspi gir1.2-atspi-2.0 \
                i3-wm sway grim wtype $(shell grep -qs '^VERSION_ID="12"' /etc/os-release || echo labwc)
# `make deps` installs all of them; each target below asks for what it needs.
PACKAGES = $(TEST_PACKAGES)
SUDO = $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps run-deps build-deps package-deps test-deps program build run test test-package package clean

# sudo starts apt-get with an environment of its own, so DEBIAN_FRONTEND is
# handed over inside the command (env), where sudo keeps it.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

run-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(RUN_PACKAGES)"

build-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BUILD_PACKAGES)"

package-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGE_PACKAGES)"

test-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES)"

# The program alone. A new build folder is set up without the tests (they need
# Qt's private headers); one that `make build` or `make test` set up keeps them.
program: run-deps
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target dotwright

# The program and every test.
build: build-deps
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/dotwright

# Every test but the package's, which installs the package system-wide and
# removes it again: that one runs only under `make test-package` (as root, or
# through sudo), never by the way.
test: test-deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# As root through sudo, the test writes its files into the build folder (and CTest
# its records), which are then given back to the user, so that `make clean` can
# remove them.
test-package: test-deps build package
	status=0; \
	(cd $(BUILD) && $(SUDO) env DOTWRIGHT_INSTALL_PACKAGE=yes DOTWRIGHT_PACKAGE_DIR=$(abspath $(PACKAGE_DIR)) \
		ctest --output-on-failure -R '^package$$') || status=$$?; \
	$(if $(SUDO),$(SUDO) chown -R $$(id -u):$$(id -g) $(BUILD) || status=1;) exit $$status

clean:
	rm -rf $(BUILD)

# Remakes every picture in docs/ from the real program under Xvfb. The same system
# makes the same bytes, so on a clean checkout this changes nothing in docs/ (on the
# Debian release the pictures were made on, 12: another release's fonts and window
# manager draw other pixels).
.PHONY: screenshots
screenshots: test-deps build
	bash tests/e2e/screenshot.sh docs $(BUILD)/dotwright

# The committed .clang-format is the style; this fails on any file that strays from it.
# One clang-format release formats the tree on Debian 12 and 13 alike: versions
# disagree on details, and Debian packages this one for both.
.PHONY: format format-check
CLANG_FORMAT = clang-format-19
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
format:
	@command -v $(CLANG_FORMAT) >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=$(CLANG_FORMAT)
	$(CLANG_FORMAT) -i $(FORMATTED)
format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=$(CLANG_FORMAT)
	$(CLANG_FORMAT) --dry-run --Werror $(FORMATTED)

# Every shell script, the sourced harness too, at warning level (.shellcheckrc
# tells shellcheck where the harness that the scripts source lies).
.PHONY: shellcheck
SHELL_SCRIPTS = $(sort $(shell git ls-files '*.sh'; git grep -lI -e '^.!/.*[/ ]bash$$' -e '^.!/bin/sh$$'))
shellcheck:
	@command -v shellcheck >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=shellcheck
	shellcheck -x -S warning $(SHELL_SCRIPTS)

# Robustness: sanitizers, valgrind, the input storm, fuzzing.
# `make check-asan`: every test, in a build of its own in $(ASAN_BUILD) with
#   AddressSanitizer and UndefinedBehaviorSanitizer.
# `make check-valgrind`: memcheck over scripted sessions of the editor: the storm test
#   and the real program under Xvfb.
# `make storm N=<actions> SEED=<seed>`: the random input storm, or the replay of a
#   failure it reported (N 20000 and the test's own seed unless given).
# `make fuzz` (60 s, keeps its corpus in $(FUZZ_BUILD)) and `make fuzz-ci` (20 s from
#   the seed corpus fuzz/corpus): the code rules under libFuzzer.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++
FUZZ_PACKAGES = clang libclang-rt-dev
SANITIZERS = $(CURDIR)/tests/sanitizers
SANITIZE = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    LSAN_OPTIONS=suppressions=$(SANITIZERS)/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(SANITIZERS)/ubsan.supp
FUZZ_FLAGS = -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/
.PHONY: valgrind-deps fuzz-deps check-asan check-valgrind storm fuzz fuzz-ci

valgrind-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) valgrind"

fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"

check-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

check-valgrind: valgrind-deps build
	bash tests/sanitizers/run_valgrind.sh $(BUILD)/tests/tst_storm $(BUILD)/dotwright

storm: N ?= 20000
storm: deps build
	cd $(BUILD) && DOTWRIGHT_STORM_ACTIONS=$(N) $(if $(SEED),DOTWRIGHT_STORM_SEED=$(SEED)) \
		QT_QPA_PLATFORM=offscreen ./tests/tst_storm

$(FUZZ_BUILD)/fuzz_code: fuzz/fuzz_code.cpp glyph/glyph_code.cpp glyph/glyph_store.cpp \
		glyph/glyph_code.h glyph/glyph_store.h tests/reference_code.h | fuzz-deps
	mkdir -p $(FUZZ_BUILD)
	$(FUZZ_CXX) -std=c++20 -g -O1 -fsanitize=fuzzer $(SANITIZE) -Iglyph -Itests $(filter %.cpp,$^) -o $@

fuzz: $(FUZZ_BUILD)/fuzz_code
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz_code $(FUZZ_FLAGS) -max_total_time=60 $(FUZZ_BUILD)/corpus fuzz/corpus

fuzz-ci: $(FUZZ_BUILD)/fuzz_code
	rm -rf $(FUZZ_BUILD)/corpus-ci && mkdir -p $(FUZZ_BUILD)/corpus-ci
	$(FUZZ_BUILD)/fuzz_code $(FUZZ_FLAGS) -max_total_time=20 $(FUZZ_BUILD)/corpus-ci fuzz/corpus

# Benchmarks.
# `make bench`: a Release build of its own in $(BENCH_BUILD), then start-up under
# Xvfb and the cost per event against a bare Qt floor, printed as one table.
# Start-up runs without a session bus address (dbus-x11's dbus-launch is what
# programs then run) and with a bus of dbus-daemon's started for the batch.
BENCH_BUILD ?= build-bench
BENCH_PACKAGES = libxcb1-dev dbus-daemon dbus-x11

.PHONY: bench-deps bench-build bench

bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(BENCH_PACKAGES)"

# `make bench-build` builds the benchmarks without running them, as CI does so that
# they keep building.
bench-build: bench-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DDOTWRIGHT_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench: bench-build
	bash bench/run_bench.sh $(BENCH_BUILD)

# Installation and packaging.
# `make install PREFIX=/usr/local` (DESTDIR too); sudo only for a prefix the user cannot write.
# `make package` builds the Debian package with dpkg-buildpackage, as a
# distribution would (debian/), from a copy of the files that git tracks as they
# are in this folder (and of new ones that it does not ignore), made in
# $(PACKAGE_DIR)/dotwright: the .deb, its -dbgsym, the .changes and .buildinfo
# files and the build's log dotwright.log land in $(PACKAGE_DIR).
PREFIX ?= /usr/local
PACKAGE_DIR ?= $(BUILD)/package
.PHONY: install

install: program
	@if mkdir -p "$(DESTDIR)$(PREFIX)" 2>/dev/null && [ -w "$(DESTDIR)$(PREFIX)" ]; then \
		cmake --install $(BUILD) --prefix "$(PREFIX)"; \
	else \
		$(SUDO) env DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"; \
	fi

package: package-deps
	rm -rf $(PACKAGE_DIR) && mkdir -p $(PACKAGE_DIR)/dotwright
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
		git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' files | \
			tar --null -T - -cf - | tar -xf - -C $(PACKAGE_DIR)/dotwright; \
	else \
		tar --exclude=./$(BUILD) --exclude='./build*' -cf - . | tar -xf - -C $(PACKAGE_DIR)/dotwright; \
	fi
	cd $(PACKAGE_DIR)/dotwright && dpkg-checkbuilddeps
	cd $(PACKAGE_DIR)/dotwright && { dpkg-buildpackage -us -uc -b -j$(JOBS) 2>&1; echo $$? >../status; } | tee ../dotwright.log
	@exit $$(cat $(PACKAGE_DIR)/status)
