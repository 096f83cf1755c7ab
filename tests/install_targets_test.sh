#!/bin/sh
# The Makefile's install targets on a machine lacking everything, some or nothing, as root and as
# another user with and without sudo: stand-in dpkg-query, apt-get, sudo and id on a PATH of their
# own record each command the targets would run, which must be the expected ones, once each.
#   install_targets_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

packages() { make -s -C "$source_dir" --no-print-directory -f - print <<MAKE
include Makefile
print:
	@echo \$($1)
MAKE
}
all=$(packages PACKAGES)
web=$(packages WEB_PACKAGES)

# The stand-ins. FAKE_INSTALLED lists the installed packages, FAKE_UID is the user's id; apt-get
# and sudo write what they were asked to run to FAKE_LOG.
bin=$work/bin
mkdir -p "$bin"
for tool in grep env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/sh
for p; do :; done
case " $FAKE_INSTALLED " in *" $p "*) echo 'install ok installed' ;; *) exit 1 ;; esac
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/bin/sh
echo "${FAKE_SUDO:+sudo }${DEBIAN_FRONTEND:+DEBIAN_FRONTEND=$DEBIAN_FRONTEND }apt-get $*" >>"$FAKE_LOG"
FAKE
cat >"$bin/sudo" <<'FAKE'
#!/bin/sh
FAKE_SUDO=1 exec env "$@"
FAKE
cat >"$bin/id" <<'FAKE'
#!/bin/sh
echo "$FAKE_UID"
FAKE
chmod +x "$bin"/*

# check NAME TARGET INSTALLED UID SUDO STATUS EXPECTED: the log of `make TARGET` must be EXPECTED.
check() {
  name=$1 target=$2 installed=$3 uid=$4 sudo=$5 status=$6 expected=$7
  log=$work/$name.log
  : >"$log"
  [ "$sudo" = yes ] || mv "$bin/sudo" "$work/sudo.aside"
  env -u DEBIAN_FRONTEND FAKE_INSTALLED="$installed" FAKE_UID="$uid" FAKE_LOG="$log" PATH="$bin" \
    "$(command -v make)" -s -C "$source_dir" --no-print-directory "$target" >"$work/out" 2>&1
  got_status=$?
  [ "$sudo" = yes ] || mv "$work/sudo.aside" "$bin/sudo"
  if [ "$got_status" != "$status" ] || [ "$(cat "$log")" != "$expected" ]; then
    echo "FAIL $name: make $target exited $got_status (wanted $status); it ran:"
    cat "$log"
    echo "--- wanted:"
    echo "$expected"
    echo "--- its output:"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  cp "$work/out" "$work/$name.out"
}

# The web list less what the build list has already.
web_only=""
for p in $web; do case " $all " in *" $p "*) ;; *) web_only="${web_only:+$web_only }$p" ;; esac; done
everything="$all $web_only nodejs npm"

check deps_all_missing_root deps "" 0 yes 0 "apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y $all"
check deps_all_missing_user deps "" 1000 yes 0 "sudo apt-get update
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $all"
check deps_some_missing_root deps "$(echo "$all" | cut -d' ' -f2-)" 0 yes 0 "apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y $(echo "$all" | cut -d' ' -f1)"
check deps_none_missing_root deps "$all" 0 yes 0 ""
check deps_none_missing_user deps "$all" 1000 no 0 ""
check web_deps_all_missing_root web-deps "" 0 yes 0 "apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y $all
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $web_only nodejs npm"
check web_deps_all_missing_user web-deps "" 1000 yes 0 "sudo apt-get update
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $all
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $web_only nodejs npm"
check web_deps_web_missing_user web-deps "$all" 1000 yes 0 "sudo apt-get update
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $web_only nodejs npm"

# Node.js and npm of the machine's own count as there.
printf '#!/bin/sh\n' >"$bin/node" && printf '#!/bin/sh\n' >"$bin/npm" && chmod +x "$bin/node" "$bin/npm"
check web_deps_none_missing_root web-deps "$all $web_only" 0 yes 0 ""
rm "$bin/node" "$bin/npm"

# Without root or sudo nothing runs: the advice names each missing package, on one line a command.
# make says a recipe failed with its own status 2.
check deps_no_sudo deps "" 1000 no 2 ""
for p in $all; do
  grep "apt-get install -y " "$work/deps_no_sudo.out" | sed 's/$/ /' | grep -qF " $p " ||
    { echo "FAIL deps_no_sudo: the advice does not name $p"; failures=$((failures + 1)); }
done
grep -q "not found" "$work/deps_no_sudo.out" &&
  { echo "FAIL deps_no_sudo: a package name was run as a command"; failures=$((failures + 1)); }
check web_deps_no_sudo web-deps "$all" 1000 no 2 ""
grep -qx "  apt-get install -y --no-install-recommends $web_only nodejs npm" "$work/web_deps_no_sudo.out" ||
  { echo "FAIL web_deps_no_sudo: the advice is not one command:"; cat "$work/web_deps_no_sudo.out"; failures=$((failures + 1)); }

[ "$failures" = 0 ]
