#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the headless battle host on the
# sample data generated from samples/. Without arguments it plays the shipped sample battle
# records; arguments (options, battle record files) are handed to the host as they are.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Only the host and the sample data: the suites and benchmarks are not needed to run it.
BUILD_TARGETS="dawnpike-battle sample-data" "$here/scripts/setup.sh" "$here/build"
data="$here/build/samples/data"
if [ "$#" -eq 0 ]; then
  set -- "$data/battles/win.xml" "$data/battles/loss.xml" "$data/battles/timeout.xml"
fi
exec "$here/build/apps/dawnpike-battle/dawnpike-battle" --data "$data" "$@"
