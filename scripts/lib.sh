# Shared helpers for the scripts in this directory. Source it, don't run it.
# shellcheck shell=bash

# The repository root, whatever the caller's working directory.
TESSALY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TESSALY_ROOT

# section TITLE: a short header so a long log is easy to scan.
section() {
  printf '\n==> %s\n' "$*"
}

die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# as_root CMD...: runs CMD directly when we are root, through sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    die "need root to run '$*' and sudo is not installed"
  fi
}

# build_jobs: parallel build jobs, from nproc unless JOBS is set.
build_jobs() {
  if [ -n "${JOBS:-}" ]; then
    printf '%s\n' "$JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}

# configure_and_build BUILD_DIR JOBS [CMAKE_ARGS...]
# Configures BUILD_DIR with Ninja the first time (or after a configure that
# did not finish), then builds it. On a configured tree only the build runs;
# Ninja re-runs CMake by itself when a CMakeLists.txt changed.
configure_and_build() {
  local dir="$1" jobs="$2"
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    if [ -f "$dir/CMakeCache.txt" ] &&
       ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
      die "$dir was configured with another generator; remove it and run again"
    fi
    cmake -S "$TESSALY_ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir" -j "$jobs"
}
