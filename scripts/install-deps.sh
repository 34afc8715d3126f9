#!/usr/bin/env bash
# Installs the Debian packages that zorv needs; does nothing when they are all
# present. `install-deps.sh run`: building and running the modeller only;
# `install-deps.sh` (or `test`): the tests' tools besides.
set -euo pipefail

what="${1:-test}"
case "$what" in
  run|test) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# What building and running the modeller needs. The views' labels are
# drawn in an X font, helvetica by default, which the 75 dpi fonts hold.
run_packages=(
  g++ make cmake ninja-build pkg-config binutils
  tcl8.6-dev tk8.6-dev libtogl-dev
  libgl-dev libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev
  libfreetype-dev libx11-dev libxmu-dev
  fonts-dejavu-core xfonts-base xfonts-75dpi
)

# What the tests, the fuzzers and the benchmarks need besides: their own X
# server and screenshots, the programs and readers they compare with (POV-Ray,
# Coin, qhull; three.js under Node, below), clang with libFuzzer (its runtime
# below), and a comma locale. The thread checker's build uses g++, whose
# runtime comes with it.
test_packages=(
  clang
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-apps imagemagick
  povray libcoin-dev qhull-bin
  locales
)

packages=("${run_packages[@]}")
if [ "$what" = test ]; then
  packages+=("${test_packages[@]}")
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

apt_install() {
  echo "installing: $*"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  apt_install "${missing[@]}"
fi

if [ "$what" = run ]; then
  exit 0
fi

# libFuzzer and the sanitizers' runtime of the clang installed: where the
# release splits it from clang, a package of its own named by clang's major
# version.
clang_major="$(clang --version | sed -n '1s/.*clang version \([0-9]*\).*/\1/p')"
runtime="libclang-rt-${clang_major}-dev"
if ! ls "$(clang -print-runtime-dir)"/libclang_rt.fuzzer*.a >/dev/null 2>&1 && ! installed "$runtime"; then
  apt_install "$runtime"
fi

# The VRML 2.0 reader that the exporters' tests compare with runs under
# Node, with the versions its lock file names.
if ! command -v npm >/dev/null 2>&1; then
  apt_install nodejs npm
fi
oracle="$(dirname "$0")/../tests/oracles/three"
if [ ! -d "$oracle/node_modules/three" ]; then
  (cd "$oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi

# A locale whose decimal sign is a comma: the readers' tests check that
# numbers in files are read the same whatever the locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
