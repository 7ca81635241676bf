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

run: build
	@mkdir -p var
	@$(BUILD)/src/cli/extrato init-db --db $(DEMO_DB) --demo
	@$(BUILD)/src/cli/extrato show --db $(DEMO_DB)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/extrato-bench

clean:
	@rm -rf $(BUILD)
