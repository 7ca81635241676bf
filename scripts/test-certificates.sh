#!/usr/bin/env bash
# Makes a certificate authority and a server certificate signed by it, for the PostgreSQL servers that CI and the
# tests run on the loopback interface:
#
#   scripts/test-certificates.sh DIR
#
# DIR/ca.crt is the authority's certificate (what a client's sslrootcert names); DIR/server.crt and DIR/server.key
# (readable by its owner only) are the server's. The server's certificate is valid for the address 127.0.0.1 and for
# no host name; both are valid for two days.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${key[@]}" -days 2 -subj "/CN=Extrato test authority" -keyout ca.key -out ca.crt 2>/dev/null
openssl req "${key[@]}" -subj "/CN=extrato-test-server" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >server.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext -out server.crt 2>/dev/null
chmod 600 server.key ca.key
rm -f server.csr server.ext
