#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack and checks it: named and versioned as
# Debian expects, with the program's version, its dependencies from the libraries it links,
# no errors from lintian, and a clean install and removal by dpkg. dpkg works in a scratch root
# of its own (--root), so the machine's own packages are never touched.
# Usage: tools/check_package.sh BUILD_DIR CPACK VERSION STATIC_RUNTIME (ON or OFF)
# Exit status 0 when all is well, 1 naming what is wrong, 77 when a tool it needs is missing here.
set -euo pipefail
build=$(realpath "$1")
cpack=$2
version=$3
static_runtime=${4:-OFF}
for tool in "$cpack" dpkg dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "package check: skipped, no $tool"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "package check: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/check_studio.sh"

if ! "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "package check: FAILED, cpack could not build the package"
  exit 1
fi
arch=$(dpkg --print-architecture)
shopt -s nullglob
debs=("$work/out"/*.deb)
if [ "${#debs[@]}" != 1 ]; then echo "package check: FAILED, cpack made ${#debs[@]} packages"; exit 1; fi
deb=${debs[0]}
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
package_version=$(field Version)
[[ "$package_version" =~ ^${version//./\\.}-[0-9]+$ ]] ||
  fail "the package's version $package_version is not $version and a Debian revision"
[ "$(basename "$deb")" = "marvane_${package_version}_$arch.deb" ] ||
  fail "the package is named $(basename "$deb"), not marvane_${package_version}_$arch.deb"
[ "$(field Package)" = marvane ] || fail "the package is called $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "the package is for $(field Architecture), not $arch"
# The names of the packages depended on, without their versions.
depends=" $(field Depends | sed -E 's/ *\([^)]*\)//g; s/,/ /g') "
# The C library, cairo (for the drawing module) and NLopt, which the search loads.
for library in libc6 libcairo2 libnlopt0; do
  [[ "$depends" == *" $library "* ]] || fail "the package does not depend on $library"
done
# Where the program carries its C++ runtime inside, it and its modules load no libstdc++.so.
if [ "$static_runtime" = ON ]; then
  [[ "$depends" != *" libstdc++6 "* ]] || fail "the package depends on libstdc++6, which none of it loads"
else
  [[ "$depends" == *" libstdc++6 "* ]] || fail "the package does not depend on libstdc++6"
fi
for name in Maintainer Section Priority Description; do
  [ -n "$(field "$name")" ] || fail "the package has no $name"
done
dpkg-deb --contents "$deb" >"$work/contents"
grep -q '/usr/share/doc/marvane/changelog.Debian.gz$' "$work/contents" ||
  fail "the package carries no changelog.Debian.gz"

# The program in the package says the version the package has.
dpkg-deb --extract "$deb" "$work/extracted"
[[ "$("$work/extracted/usr/bin/marvane" --version)" == *"$version"* ]] ||
  fail "the packaged program's --version does not say $version"
# Its modules are in /usr/lib/marvane/modules, and the packaged program draws through cairo's.
for module in marvane-cairo.so marvane-server.so; do
  grep -q "/usr/lib/marvane/modules/$module\$" "$work/contents" || fail "the package carries no $module"
done
mkdir "$work/drawn"
(cd "$work/drawn" && "$work/extracted/usr/bin/marvane" draw ovals --output ovals.svg) \
  >"$work/draw" 2>&1 || fail "the packaged program cannot draw: $(cat "$work/draw")"
# The studio's web files are in the package, and the packaged program serves them.
if [ -f "$build/../build-web/index.html" ]; then
  grep -q '/usr/share/marvane/web/marvane\.wasm$' "$work/contents" ||
    fail "the package carries no web build in /usr/share/marvane/web"
  if command -v curl >/dev/null; then
    check_studio "$work/extracted/usr/bin/marvane" "$work/extracted/usr/share/marvane/web" "$work/studio"
  fi
fi

echo "lintian:"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.log" || echo "(nothing)"
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi

# Installed and removed in a scratch root; what the machine has is left alone, so the
# dependencies are not looked for there.
root=$work/dpkg-root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
in_root() { dpkg --root="$root" --log="$work/dpkg.log" --force-depends --force-not-root "$@"; }
if in_root --install "$deb" >"$work/dpkg.out" 2>&1; then
  [ -x "$root/usr/bin/marvane" ] || fail "dpkg --install put no program in /usr/bin"
  [ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' marvane)" = \
    "install ok installed" ] || fail "dpkg does not list the package as installed"
  in_root --purge marvane >>"$work/dpkg.out" 2>&1 || fail "dpkg --purge failed: $(cat "$work/dpkg.out")"
  left=$(cd "$root" && find . -path ./var -prune -o -print | sed -n '2,$p')
  [ -z "$left" ] || fail "dpkg --purge left behind: $left"
else
  fail "dpkg --install failed: $(cat "$work/dpkg.out")"
fi

if [ "$failures" -gt 0 ]; then echo "package check: FAILED"; exit 1; fi
echo "package check: passed ($(basename "$deb"), installed and purged in a scratch root)"
