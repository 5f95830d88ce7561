#!/usr/bin/env bash
# Proves the Tessaly package in a clean Debian 12 root. `scripts/package
# --check` runs it there as root through scripts/cleanroot, in the folder
# that holds the package; it is not meant to run on a developer's machine.
#
#   bash check-installed.sh tessaly_VERSION-1_ARCH.deb
#
# 1. `apt-get install ./DEB`, as a user types it (Recommends included),
#    pulls every library; then `apt-get purge tessaly` leaves those in place.
# 2. The file list of that root, then the package again: the program starts
#    (offscreen) and, once the command line exists (its --help lists
#    --output), `tessaly --version` prints the package's version and
#    `tessaly --output FILE TEXT` writes a PNG file. `apt-get purge tessaly`
#    must then give back the same file list: nothing left behind by the
#    package, its maintainer scripts, the triggers it set off or the program
#    as it ran. apt's and dpkg's own records and the home folder of the user
#    who ran it (whose files no package removes) are not compared.
# 3. `apt-get autoremove --purge` (what the dependencies leave behind, e.g.
#    systemd's users, is listed, not failed), then the package with its Depends only (no
#    Recommends), and Xvfb, xauth and zbar-tools for this step alone: the
#    window opens and is painted under xvfb-run, and the PNG of the command
#    line decodes (zbarimg) to the text it was given; the program's own
#    modules are found: its reader reads that PNG, and a TIFF file it writes.
set -euo pipefail

section() {
  printf '\n==> %s\n' "$*"
}

die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
  die "usage: check-installed.sh PACKAGE.deb"
fi
deb="$(realpath "$1")"
version="$(dpkg-deb -f "$deb" Version)"
upstream_version="${version%-*}"
text="Tessaly package check"
png=/tmp/tessaly-check.png
export DEBIAN_FRONTEND=noninteractive
# A program that dies must not leave a core file in the tree compared below.
ulimit -c 0

# root_files: every file and folder of the root, but the mounted and
# scratch folders, this check's own folder, the home folder, and apt's and
# dpkg's records (package lists, status, logs), which installing and purging
# change by design.
root_files() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run \
    -o -path /tmp -o -path "$PWD" -o -path "$HOME" -o -path /var/lib/apt -o -path /var/lib/dpkg \
    -o -path /var/cache/apt -o -path /var/cache/debconf -o -path /var/log \) -prune \
    -o -print | LC_ALL=C sort
}

# has_command_line: the installed program has the command line when its
# --help lists --output. Without one the window starts instead, offscreen,
# and quits once it has been painted, so the probe ends either way; that it
# ran and exited 0 is the proof that the binary starts.
has_command_line() {
  local help
  help="$(QT_QPA_PLATFORM=offscreen TESSALY_EXIT_AFTER_SHOW=1 timeout 60 tessaly --help 2>&1)" ||
    die "tessaly --help (or the window, offscreen) failed: $help"
  grep -q -- '--output' <<<"$help"
}

# check_command_line: true after checking --version and --output when the
# program has a command line, false (having said so) when it has none.
check_command_line() {
  local printed program
  if ! has_command_line; then
    echo "tessaly --help lists no --output (no command line yet): only the start was checked"
    return 1
  fi
  # tessaly-cli, where installed, is the same command line without the window.
  for program in tessaly tessaly-cli; do
    command -v "$program" >/dev/null || continue
    printed="$("$program" --version)" || die "$program --version failed"
    grep -qF -- "$upstream_version" <<<"$printed" ||
      die "$program --version printed '$printed', not $upstream_version"
    echo "$program --version: $printed"
  done
  rm -f "$png"
  tessaly --output "$png" "$text" || die "tessaly --output $png failed"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    die "tessaly --output $png wrote no PNG file"
  echo "tessaly --output wrote a PNG file"
}

clean="$(mktemp)"
root_files >"$clean"
apt-get update -q
section "apt-get install ./$(basename "$deb"), then apt-get purge tessaly"
apt-get install -y -q "$deb"
apt-get purge -y -q tessaly

section "The files with the dependencies only"
before="$(mktemp)"
root_files >"$before"
wc -l <"$before"

section "apt-get install ./$(basename "$deb") again: the program"
apt-get install -y -q "$deb"
dpkg -L tessaly
check_command_line || true

section "apt-get purge tessaly"
apt-get purge -y -q tessaly
after="$(mktemp)"
root_files >"$after"
diff -u "$before" "$after" || die "the purge left the files above (+) behind or took those (-) away"
echo "The root has the same $(wc -l <"$after") files as before the install."

section "apt-get autoremove --purge: the dependencies go too"
apt-get autoremove -y -q --purge
# Not a failure: what the dependencies' own scripts leave (systemd's users,
# /etc/machine-id and the like), shown so that a change there is seen.
echo "Left by the dependencies, compared with the clean root:"
diff "$clean" <(root_files) | sed -n 's/^> /  + /p; s/^< /  - /p' || true

section "With Depends only: the window under Xvfb and the PNG decoded"
apt-get install -y -q --no-install-recommends "$deb" xvfb xauth zbar-tools
if check_command_line; then
  decoded="$(zbarimg --quiet --raw "$png")" || die "zbarimg read no symbol in $png"
  [ "$decoded" = "$text" ] || die "$png holds '$decoded', not '$text'"
  echo "zbarimg reads '$decoded' from the PNG"
  # The program's own reader: the decoders' module, installed in the
  # program's library folder, is found and opened.
  decoded="$(tessaly --read "$png")" || die "tessaly --read $png failed"
  [ "$decoded" = "$text" ] || die "tessaly --read $png printed '$decoded', not '$text'"
  echo "tessaly --read reads '$decoded' from the PNG"
  # The image codecs' module (a TIFF file) and Qt SVG's (an SVG file read
  # back) alike: each file is written and read back through them.
  for kind in tif svg; do
    file="/tmp/tessaly-check.$kind"
    tessaly --output "$file" "$text" || die "tessaly --output $file failed"
    decoded="$(tessaly --read "$file")" || die "tessaly --read $file failed"
    [ "$decoded" = "$text" ] || die "tessaly --read $file printed '$decoded', not '$text'"
    rm -f "$file"
    echo "tessaly --output wrote a .$kind file that tessaly --read reads"
  done
fi
shown="$(TESSALY_EXIT_AFTER_SHOW=1 timeout 120 xvfb-run -a tessaly 2>&1)" ||
  die "the window did not start under xvfb-run: $shown"
grep -qx shown <<<"$shown" || die "the window was never painted: $shown"
echo "The window opened and was painted under Xvfb."

section "The package passed every check"
