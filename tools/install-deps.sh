#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --test, the tests) need; skips what is there.
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          portaudio19-dev libasound2-dev libjack-jackd2-dev libboost-dev qt6-base-dev
          fonts-dejavu-core fonts-ipafont-gothic qt6-translations-l10n python3)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(sox libsndfile1-dev sndfile-programs midicsv python3-mido libxml2-utils xvfb xauth
            python3-numpy python3-soundfile python3-pil xdotool xclip x11-utils imagemagick openbox)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
