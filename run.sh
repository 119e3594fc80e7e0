#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora on the demo content.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
# The demo data folder is laid out by the build; the demo product switches the online services off.
exec build/shell/Velmora -p "$PWD/build/demo/data" "$@"
