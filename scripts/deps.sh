# Sourced by the build scripts: the Debian packages Brindlemark needs, installed when missing.
BM_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest
  g++-mingw-w64-x86-64-posix mingw-w64-tools lld
  wine64 wine fonts-wine
  xvfb xauth xdotool x11-utils imagemagick sox libx11-dev
  e2fsprogs
)

bm_install_packages() {
  local missing=()
  local package
  for package in "${BM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  # With their recommended packages: Wine's X11 driver loads several of those (XRender, XInput,
  # XRandR, ...) and the tests were measured with them.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
