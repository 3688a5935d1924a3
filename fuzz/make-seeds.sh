#!/usr/bin/env bash
# Rewrites the committed seed corpora in fuzz/corpus/ with the project's own tools (run after
# a reader's input format changes, then commit the result). Uses the fuzz tree
# ($FUZZ_BUILD_DIR, default build-fuzz; scripts/fuzz configures it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
cmake --build "$BUILD_DIR" -j "${GORBLE_JOBS:-$(nproc)}" --target fuzz_make_seeds csbpack
export ENGINE_LOG_QUIET=1 ASAN_OPTIONS=detect_leaks=0

for t in fuzz_zip fuzz_master_import fuzz_master_document fuzz_catalogue fuzz_catalogue_document fuzz_infeed_reply fuzz_ranking_reply fuzz_transfer_reply fuzz_image fuzz_user_default fuzz_file_read fuzz_server_time fuzz_scene_file; do
  rm -rf "fuzz/corpus/$t"
  mkdir -p "fuzz/corpus/$t"
done
"$BUILD_DIR/fuzz/fuzz_make_seeds" "$PWD" "$PWD/fuzz/corpus"

# time-service replies: the committed vectors (tests/data/servertime/make_vectors.sh)
cp tests/data/servertime/*.json fuzz/corpus/fuzz_server_time/

# scene documents: the test scenes, each passed through the packer's own check
for f in tests/engine/ui/scenes/csb/test/*.csb; do
  if "$BUILD_DIR/bin/csbpack" --check "$f" >/dev/null 2>&1; then
    cp "$f" fuzz/corpus/fuzz_scene_file/
  fi
done
ls fuzz/corpus/*
