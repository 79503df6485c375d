#!/usr/bin/env bash
# Monta o pacote .deb do zMalvero a partir do "cmake --install": programas e dados em /opt/zmalvero,
# links em /usr/bin, manuais, menu, ícones e o tipo .zbk em /usr/share, e o zmalvero.conf em
# /etc/zmalvero (arquivo de configuração do dpkg: uma atualização não apaga o que o administrador
# mudou), com um link na pasta do programa, onde os programas o procuram.
# Uso: scripts/pacote-deb.sh [pasta-de-build [pasta-de-saida]]
#   Sem pasta de build: compila sem sanitizers nem testes em build-pacote/ e empacota.
#   Com uma pasta já compilada (os testes passam a deles), só instala e empacota.
#   ZM_DEB_COMPRESSAO: compressão do dpkg-deb (padrão xz).
# A última linha da saída é o caminho do .deb.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
prefixo=/opt/zmalvero
pacote=zmalvero

if (($# >= 1)); then
  build="$(realpath "$1")"
else
  build="$raiz/build-pacote"
  # As proteções de compilação do Debian (dpkg-buildflags), como num pacote da distribuição.
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_SANITIZERS=OFF \
    -DZM_TESTES=OFF >/dev/null
  cmake --build "$build"
fi
saida="$(realpath -m "${2:-$build}")"
mkdir -p "$saida"

versao="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
changelog="$raiz/instalacao/debian/changelog"
if [[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" != "$versao" ]]; then
  echo "pacote-deb: a versão do projeto ($versao) não é a do topo de $changelog" >&2
  exit 1
fi
mantenedor="$(dpkg-parsechangelog -l "$changelog" -S Maintainer)"
arquitetura="$(dpkg --print-architecture)"

trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT
r="$trabalho/raiz"
DESTDIR="$r" cmake --install "$build" --prefix "$prefixo" --strip >"$trabalho/instalacao.log"

install -d -m 0755 "$r/etc/zmalvero"
mv "$r$prefixo/zmalvero.conf" "$r/etc/zmalvero/zmalvero.conf"
ln -s /etc/zmalvero/zmalvero.conf "$r$prefixo/zmalvero.conf"

doc="$r/usr/share/doc/$pacote"
install -d -m 0755 "$doc" "$r/usr/share/lintian/overrides"
install -m 0644 "$raiz/instalacao/debian/copyright" "$doc/copyright"
gzip -9n -c "$changelog" >"$doc/changelog.gz"
install -m 0644 "$raiz/instalacao/debian/lintian-overrides" "$r/usr/share/lintian/overrides/$pacote"

# O que a instalação criou segue o umask de quem roda; no pacote vale o modo do Debian.
find "$r" -type d -exec chmod 0755 {} +
find "$r" -type f -exec chmod 0644 {} +
programas=(zMalveroBackup DbMender zSQL zConfigValor)
for p in "${programas[@]}"; do chmod 0755 "$r$prefixo/$p"; done

# Bibliotecas pelo dpkg-shlibdeps; o que é carregado em tempo de execução, pelo nome.
mkdir -p "$trabalho/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$pacote" "$pacote" >"$trabalho/debian/control"
if ! (cd "$trabalho" && dpkg-shlibdeps -O "${programas[@]/#/-e$r$prefixo/}") >"$trabalho/shlibs" \
  2>"$trabalho/shlibdeps.log"; then
  cat "$trabalho/shlibdeps.log" >&2
  exit 1
fi
bibliotecas="$(sed -n 's/^shlibs:Depends=//p' "$trabalho/shlibs")"
[[ -n "$bibliotecas" ]] || { echo "pacote-deb: dpkg-shlibdeps não deu as dependências" >&2; exit 1; }
depende="$bibliotecas, libqt6sql6-ibase, qt6-translations-l10n, firebird3.0-utils | firebird4.0-utils, 7zip | p7zip-full"

install -d -m 0755 "$r/DEBIAN"
cat >"$r/DEBIAN/control" <<CONTROL
Package: $pacote
Version: $versao
Architecture: $arquitetura
Maintainer: $mantenedor
Installed-Size: $(du -sk --exclude=DEBIAN "$r" | cut -f1)
Depends: $depende
Recommends: xdg-utils
Suggests: firebird3.0-server
Section: admin
Priority: optional
Description: ferramentas de suporte do ERP Malvero para bancos Firebird
 zMalveroBackup faz o backup dos bancos Firebird (gbak) e das pastas do ERP
 em arquivos zip ou 7z, copia-os para outras pastas, envia por FTP e por
 e-mail, e agenda a execução diária sem ninguém (timer do systemd).
 .
 DbMender valida, conserta e reconstrói bancos Firebird com o gfix e o gbak
 sem sobrescrever arquivo algum; ajusta o firebird.conf e copia as UDFs.
 .
 zSQL executa comandos SQL no banco do ERP.
CONTROL
printf '/etc/zmalvero/zmalvero.conf\n' >"$r/DEBIAN/conffiles"
# Como o dh_md5sums: o arquivo de configuração fica de fora, o dpkg o acompanha à parte.
(cd "$r" && find . \( -path ./DEBIAN -o -path ./etc \) -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) >"$r/DEBIAN/md5sums"
chmod 0644 "$r/DEBIAN/control" "$r/DEBIAN/conffiles" "$r/DEBIAN/md5sums"

deb="$saida/${pacote}_${versao}_${arquitetura}.deb"
dpkg-deb --root-owner-group -Z"${ZM_DEB_COMPRESSAO:-xz}" --build "$r" "$deb" >/dev/null
echo "$deb"
