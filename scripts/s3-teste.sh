#!/usr/bin/env bash
# S3 dos testes: um Ceph de um nó só em 127.0.0.1 (um monitor, um OSD em memória, um radosgw),
# sem autenticação entre os daemons, tudo numa pasta: start PASTA | stop PASTA | status PASTA.
# Depois do start, a PASTA guarda: ceph.conf, porta (do radosgw), e dois usuários S3, cada um
# com chave-N e segredo-N (N = 1, 2), mais os logs dos daemons. O usuário 1 tem a cota "cota-1"
# que um teste pode ligar (radosgw-admin quota, pelo ceph.conf da pasta).
# Sem os pacotes do Ceph (ceph-mon, ceph-osd, radosgw), start sai com 3 e diz o que falta.
set -euo pipefail

uso() { echo "uso: $0 start|stop|status PASTA" >&2; exit 2; }
[[ $# -eq 2 ]] || uso
acao="$1"
pasta="$(realpath -m "$2")"
conf="$pasta/ceph.conf"
py=/usr/bin/python3

porta_livre() {
  "$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

porta_aberta() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# O radosgw responde ao S3 (uma lista de buckets anônima recebe um XML, mesmo que de erro).
rgw_no_ar() {
  [[ -f "$pasta/porta" ]] || return 1
  curl -s -o /dev/null -m 5 -w '%{http_code}' "http://127.0.0.1:$(cat "$pasta/porta")/" | grep -q '^[1-5]'
}

ceph_cmd() { timeout 60 ceph -c "$conf" "$@"; }

esperar() {
  local descricao="$1"
  shift
  for _ in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  echo "s3-teste.sh: $descricao não ficou pronto" >&2
  tail -n 30 "$pasta"/log/*.log >&2 2>/dev/null || true
  return 1
}

osd_no_ar() { ceph_cmd osd stat 2>/dev/null | grep -q '1 up'; }

start() {
  if [[ $(id -u) -ne 0 ]]; then echo "s3-teste.sh: precisa de root" >&2; exit 1; fi
  local falta=()
  for p in ceph-mon ceph-osd radosgw radosgw-admin monmaptool ceph; do
    command -v "$p" >/dev/null || falta+=("$p")
  done
  if ((${#falta[@]})); then
    echo "s3-teste.sh: faltam ${falta[*]} (pacotes ceph-mon ceph-osd radosgw; scripts/setup.sh)" >&2
    exit 3
  fi
  if rgw_no_ar; then return 0; fi
  stop
  rm -rf "${pasta:?}"/{mon,osd,rgw,run,log,monmap,ceph.conf,porta}; rm -f "$pasta"/chave-* "$pasta"/segredo-*
  mkdir -p "$pasta"/{mon,osd,run,log}
  chmod 700 "$pasta"
  local porta_mon porta_rgw fsid
  porta_mon="$(porta_livre)"
  porta_rgw="$(porta_livre)"
  fsid="$(cat /proc/sys/kernel/random/uuid)"
  cat >"$conf" <<EOF
[global]
fsid = $fsid
mon host = v1:127.0.0.1:$porta_mon
mon initial members = a
auth cluster required = none
auth service required = none
auth client required = none
osd objectstore = memstore
memstore device bytes = 536870912
osd pool default size = 1
osd pool default min size = 1
osd pool default pg num = 8
osd pool default pgp num = 8
osd crush chooseleaf type = 0
mon max pg per osd = 1000
mon allow pool size one = true
mon allow pool delete = true
mon warn on pool no redundancy = false
osd max object name len = 256
osd max object namespace len = 64
run dir = $pasta/run
admin socket = $pasta/run/\$name.asok
log file = $pasta/log/\$name.log
pid file = $pasta/run/\$name.pid
keyring = /dev/null
[mon.a]
mon data = $pasta/mon/a
public addr = 127.0.0.1:$porta_mon
[osd.0]
osd data = $pasta/osd/0
osd journal = $pasta/osd/0/journal
[client.rgw.a]
rgw frontends = beast endpoint=127.0.0.1:$porta_rgw
rgw data = $pasta/rgw
rgw dns name = 127.0.0.1
EOF
  monmaptool --create --add a "v1:127.0.0.1:$porta_mon" --fsid "$fsid" "$pasta/monmap" >/dev/null
  ceph-mon -c "$conf" --mkfs -i a --monmap "$pasta/monmap" >/dev/null 2>&1
  ceph-mon -c "$conf" -i a
  esperar "o monitor" ceph_cmd -s
  ceph_cmd osd create >/dev/null
  mkdir -p "$pasta/osd/0" "$pasta/rgw"
  ceph-osd -c "$conf" -i 0 --mkfs >/dev/null 2>&1
  ceph_cmd osd crush add osd.0 1 root=default host=localhost >/dev/null 2>&1
  ceph-osd -c "$conf" -i 0
  esperar "o OSD" osd_no_ar
  radosgw -c "$conf" -n client.rgw.a
  echo "$porta_rgw" >"$pasta/porta"
  esperar "o radosgw" rgw_no_ar
  local n chave segredo
  for n in 1 2; do
    chave="ZM$(head -c 64 /dev/urandom | tr -dc 'A-Z0-9' | head -c 18)"
    segredo="$(head -c 30 /dev/urandom | base64 | tr -d '/+=\n' | head -c 40)"
    timeout 60 radosgw-admin -c "$conf" user create --uid "zmteste$n" --display-name "zmteste$n" \
      --access-key "$chave" --secret "$segredo" >/dev/null
    echo "$chave" >"$pasta/chave-$n"
    echo "$segredo" >"$pasta/segredo-$n"
  done
  chmod 600 "$pasta"/segredo-*
}

# Cada daemon pelo pid que ele mesmo gravou na pasta; o OSD às vezes só sai com SIGKILL.
stop() {
  local f pid
  for f in "$pasta"/run/client.rgw.a.pid "$pasta"/run/osd.0.pid "$pasta"/run/mon.a.pid; do
    [[ -f "$f" ]] || continue
    pid="$(cat "$f")"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$f"
  done
}

case "$acao" in
  start) start ;;
  stop) stop ;;
  status) if rgw_no_ar; then echo rodando; else echo parado; exit 1; fi ;;
  *) uso ;;
esac
