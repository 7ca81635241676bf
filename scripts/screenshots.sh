#!/usr/bin/env bash
# Screenshots of the statement screens for the README: runs extrato-host on a fresh demo database
# under a virtual display (Xvfb), drives it with the keyboard (xdotool), as a user would, and saves
# PNG files of the windows (ImageMagick's import): the browser with a month listed, the entry screen
# of a statement with items, the import dialog and the review of a sample OFX file.
#
#   scripts/screenshots.sh [BUILD_DIR [OUTPUT_DIR]]      defaults: build docs
#
# Needs Xvfb, xdotool, ImageMagick and openbox (scripts/setup-debian.sh --with-screenshots installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-docs}
[ -x "$build/src/host/extrato-host" ] || { echo "screenshots: $build/src/host/extrato-host not built" >&2; exit 1; }
for tool in Xvfb xdotool xdpyinfo xprop import openbox; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/setup-debian.sh --with-screenshots)" >&2; exit 1; }
done
mkdir -p "$out"

. scripts/desktop.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/extrato-screenshots.XXXXXX")
trap 'desktop_stop; rm -rf "$work"' EXIT
desktop_start --window-manager

# A June statement file of the demo's Bradesco account; "TARIFA BANC" is known to no rule of the bank.
# entry TYPE YYYYMMDD AMOUNT NUMBER MEMO: one transaction, a tag a line
entry() {
  printf '<STMTTRN>\r\n<TRNTYPE>%s\r\n<DTPOSTED>%s\r\n<TRNAMT>%s\r\n<FITID>%s%s\r\n<CHECKNUM>%s\r\n<MEMO>%s\r\n</STMTTRN>\r\n' \
    "$1" "$2" "$3" "$2" "$4" "$4" "$5"
}
{
  printf '%s\r\n' OFXHEADER:100 DATA:OFXSGML VERSION:102 ENCODING:USASCII CHARSET:1252 '' '<OFX>' '<BANKMSGSRSV1>' \
    '<STMTTRNRS>' '<STMTRS>' '<BANKACCTFROM>' '<BANKID>237' '<ACCTID>0012345-6' '<ACCTTYPE>CHECKING' '</BANKACCTFROM>' \
    '<BANKTRANLIST>'
  entry CREDIT 20240603 1500.00 000201 "DEPOSITO EM DINHEIRO"
  entry CREDIT 20240603 3200.00 000202 "TED RECEBIDA CLIENTE"
  entry DEBIT 20240603 -845.37 000203 "PAGTO FORNECEDOR 4471"
  entry DEBIT 20240603 -12.90 000204 "TARIFA BANC"
  entry CREDIT 20240604 980.50 000205 "DEPOSITO CAIXA"
  entry DEBIT 20240604 -3.47 000206 "JUROS SALDO DEVEDOR"
  printf '%s\r\n' '</BANKTRANLIST>' '</STMTRS>' '</STMTTRNRS>' '</BANKMSGSRSV1>' '</OFX>'
} >"$work/bradesco-junho.ofx"

host_start "$build" "$work"

# Waits for a window whose title is $1 and gives it the keyboard; prints its id.
focused_window() {
  local id
  id=$(window "$1" 60) || { echo "screenshots: no window '$1'" >&2; exit 1; }
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
  sleep 0.5
  echo "$id"
}
shot() { sleep 1; import -window "$1" "$out/$2"; echo "screenshots: $out/$2"; }
# Types a date into the focused date box, as people type it, and leaves it with Tab.
date_box() { type_text "$1"; keys Tab; }

browser=$(focused_window "Lançamento de Extrato Bancário")
# the Bradesco account of the demo's first company, and May 2024; leaving the period lists it and
# moves to the list, where the third statement is the open one
keys Tab
type_text "0012345"
keys Tab
date_box 01/05/2024
date_box 31/05/2024
keys Down Down
shot "$browser" extrato-bancario.png

keys alt+a
entry=$(focused_window "Detalhes Lançamento de Extrato Bancário")
shot "$entry" extrato-bancario-detalhe.png
keys Escape
sleep 0.5

# June is empty: the import is offered; the file typed, its layout (OFX) chosen with the arrows
keys shift+Tab shift+Tab
date_box 01/06/2024
date_box 30/06/2024
keys alt+m
dialog=$(focused_window "Informe o arquivo do extrato a ser importado...")
type_text "$work/bradesco-junho.ofx"
keys Tab Tab Down
shot "$dialog" extrato-bancario-importar.png

keys alt+o
review=$(focused_window "Importação de Extrato")
shot "$review" extrato-bancario-importacao.png

# with inconsistencies nothing can be committed: leaving asks nothing and rolls the set back
keys Escape
keys Escape
keys alt+s
host_wait 10
