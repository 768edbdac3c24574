#!/usr/bin/env bash
# The installation and the Debian package of a build folder: what
# `cmake --install` puts where, the package's files and its dependencies on
# Debian's library packages, and the programs working from a scratch root the
# package is unpacked into. Skipped (77) where cpack or dpkg-deb is missing.
set -u
build=$1
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "cpack or dpkg-deb missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail=0
expect() { [ -e "$1" ] || { echo "missing: $1"; fail=1; }; }

wanted="bin/ledgerlark bin/carrydown bin/larkdb share/applications/ledgerlark.desktop
share/icons/hicolor/scalable/apps/ledgerlark.svg share/ledgerlark/help/ledgerlark.html share/man/man1/larkdb.1.gz"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
for f in $wanted; do expect "$scratch/prefix/$f"; done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/ledgerlark.desktop" || fail=1
fi
grep -q '^Exec=ledgerlark' "$scratch/prefix/share/applications/ledgerlark.desktop" || { echo "no Exec line"; fail=1; }
grep -q '^Icon=ledgerlark$' "$scratch/prefix/share/applications/ledgerlark.desktop" || { echo "no Icon line"; fail=1; }

mkdir -p "$scratch/pkg"
(cd "$scratch/pkg" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null) || { echo "cpack failed"; exit 1; }
deb=$(ls "$scratch"/pkg/ledgerlark_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "no package made"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsodium23 libc6; do
  case "$depends" in *"$lib"*) ;; *) echo "Depends lacks $lib: $depends"; fail=1 ;; esac
done
dpkg-deb -x "$deb" "$scratch/root"
for f in $wanted; do expect "$scratch/root/usr/$f"; done

# The manual page reads back as a page.
gzip -dc "$scratch/root/usr/share/man/man1/larkdb.1.gz" | grep -q '^\.TH LARKDB 1' || { echo "manual page unreadable"; fail=1; }

# The unpacked larkdb makes and reads a database file.
db="$scratch/probe.sdb"
"$scratch/root/usr/bin/larkdb" create "$db" --unencrypted >/dev/null || { echo "installed larkdb cannot create"; fail=1; }
"$scratch/root/usr/bin/larkdb" check "$db" >/dev/null || { echo "installed larkdb cannot check"; fail=1; }
exit $fail
