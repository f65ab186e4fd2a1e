#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt, or the packages named as
# arguments; skips what is installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if (($#)); then
    wanted=("$@")
else
    wanted=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$here/packages.txt"
fi
# One query for all the packages (a query each costs seconds): a package counts as
# installed under its plain name and its name with the architecture.
declare -A installed=()
while read -r name qualified status; do
    if [[ "$status" == *"install ok installed"* ]]; then
        installed["$name"]=1
        installed["$qualified"]=1
    fi
done < <(dpkg-query -W -f='${Package} ${binary:Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
    [[ -n "${installed[$pkg]+set}" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
