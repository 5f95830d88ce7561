#!/usr/bin/env bash
# Regenerates the PNG icons in this directory from make-icons.cpp.
# Needs what `scripts/deps build` installs (cmake, ninja, g++, Qt 6).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(make_icons LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(make-icons "$here/make-icons.cpp")
target_link_libraries(make-icons PRIVATE Qt6::Gui)
CMAKE

cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/make-icons" "$here"
