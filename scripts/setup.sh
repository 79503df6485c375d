#!/usr/bin/env bash
# Instala os pacotes Debian do projeto e dos testes (idempotente) e compila.
# Uso: scripts/setup.sh [pasta-de-build]   (ZM_SANITIZERS=ON|OFF, padrão OFF)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build}"

pacotes=(
  build-essential cmake ninja-build pkg-config clang-format python3
  qt6-base-dev libqt6sql6-ibase libgl-dev qt6-translations-l10n
  firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libzip-dev zlib1g-dev libdeflate-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  7zip p7zip-full zip unzip libarchive-tools perl
  xvfb xauth imagemagick fonts-dejavu-core
  vsftpd openssh-server openssh-sftp-server python3-aiosmtpd python3-dbusmock dbus openssl ca-certificates mpack ripmime
  systemd xdg-utils desktop-file-utils libglib2.0-bin shared-mime-info procps e2fsprogs
  dpkg-dev lintian man-db
  ceph-mon ceph-osd radosgw ceph-common curl
  libhiredis0.14 libmemcached11 libmemcachedutil2 libpcre2-posix3 libsodium23
)

faltam=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltam+=("$p")
  fi
done

if ((${#faltam[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Faltam pacotes. Rode como root (ou com sudo):" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${faltam[*]}" >&2
    exit 1
  fi
  echo "Instalando: ${faltam[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${faltam[@]}"
fi

# O ProFTPD dos testes (o servidor que dá o hash dos arquivos) e o vsftpd se excluem no dpkg (os
# dois são "ftp-server"): o ProFTPD é aberto numa pasta só dele, de root, fora do dpkg; as
# bibliotecas de que ele precisa estão na lista acima.
proftpd_teste=/usr/local/lib/zmalvero-teste/proftpd
if [[ ! -x "$proftpd_teste/usr/sbin/proftpd" ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Falta o ProFTPD dos testes em $proftpd_teste. Rode como root (ou com sudo)." >&2
    exit 1
  fi
  debs="$(mktemp -d)"
  baixar() { (cd "$debs" && apt-get download proftpd-core proftpd-mod-crypto); }
  baixar || { apt-get update && baixar; }
  mkdir -p "$proftpd_teste"
  for d in "$debs"/*.deb; do dpkg-deb -x "$d" "$proftpd_teste"; done
  rm -rf "$debs"
fi

cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZM_SANITIZERS="${ZM_SANITIZERS:-OFF}" >/dev/null
cmake --build "$build"
