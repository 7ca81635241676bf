# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
DEMO_DB ?= sqlite:var/demo

.PHONY: setup build run test bench clean

setup:
	@bash scripts/setup-debian.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Without a graphical display the host cannot open its window: the demo database is listed instead.
run: build
	@mkdir -p var
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "extrato-host needs a graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); showing the demo database instead."; \
	  $(BUILD)/src/cli/extrato init-db --db $(DEMO_DB) --demo >/dev/null && \
	  $(BUILD)/src/cli/extrato show --db $(DEMO_DB); \
	else \
	  $(BUILD)/src/host/extrato-host --db $(DEMO_DB) --create-demo; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark runs; the target fails when any has a goal unmet.
bench: build
	@status=0; \
	$(BUILD)/bench/extrato-bench || status=1; \
	$(BUILD)/bench/extrato-screens-bench || status=1; \
	$(BUILD)/bench/extrato-office-bench || status=1; \
	$(BUILD)/bench/extrato-replay-bench || status=1; \
	exit $$status

clean:
	@rm -rf $(BUILD)
