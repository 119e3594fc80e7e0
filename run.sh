#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora on the demo content.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
if [ -x build/shell/Velmora ]; then
  exec build/shell/Velmora "$@"
fi
echo "Built the libraries and tests; the main program is not part of the build yet."
