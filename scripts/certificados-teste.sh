#!/usr/bin/env bash
# Certificados dos testes de TLS: certificados-teste.sh PASTA
# Grava em PASTA uma autoridade própria (ca.pem, ca.key) e o certificado do servidor assinado
# por ela (servidor.pem, servidor.key) para 127.0.0.1 e localhost; tudo só do usuário.
set -euo pipefail

[[ $# -eq 1 ]] || { echo "uso: $0 PASTA" >&2; exit 2; }
pasta="$1"
mkdir -p "$pasta"
umask 077
cd "$pasta"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=zMalvero Teste CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" -keyout servidor.key -out servidor.csr 2>/dev/null
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost" >servidor.ext
openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile servidor.ext -out servidor.pem 2>/dev/null
rm -f servidor.csr servidor.ext ca.srl
