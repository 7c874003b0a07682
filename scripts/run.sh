#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the headless battle host on the
# sample data generated from samples/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/apps/dawnpike-battle/dawnpike-battle" --data "$here/build/samples/data" "$@"
