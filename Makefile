# Dotwright: `make run` to build and start, `make test` to build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian packages that building and testing need.
PACKAGES = cmake g++ make qt6-base-dev qt6-qpa-plugins \
           xvfb openbox xdotool xclip x11-utils imagemagick \
           desktop-file-utils appstream dpkg-dev file
SUDO = $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps build run test clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build:
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	./$(BUILD)/dotwright

test: deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The committed .clang-format is the style; this fails on any file that strays from it.
.PHONY: format format-check
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(FORMATTED)
format-check:
	@command -v clang-format >/dev/null || { $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq clang-format; }
	clang-format --dry-run --Werror $(FORMATTED)

# Robustness: sanitizers, valgrind, the input storm, fuzzing.

# Benchmarks.

# Installation and packaging.
# `make install PREFIX=/usr/local` (DESTDIR too); sudo only for a prefix the user cannot write.
# `make package` builds $(BUILD)/dotwright_<version>_<arch>.deb.
PREFIX ?= /usr/local
.PHONY: install package

install: deps build
	@if mkdir -p "$(DESTDIR)$(PREFIX)" 2>/dev/null && [ -w "$(DESTDIR)$(PREFIX)" ]; then \
		cmake --install $(BUILD) --prefix "$(PREFIX)"; \
	else \
		$(SUDO) env DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"; \
	fi

package: deps build
	cmake --build $(BUILD) --target package
