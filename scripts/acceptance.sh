#!/usr/bin/env bash
# Acceptance run of the real program: extrato-host on a fresh demo database under a virtual display
# with a window manager (Xvfb and openbox), driven only with keys (xdotool) as a user at a desktop
# would, and checked through the database and the windows that are open: their titles and the one
# that has the keyboard. Every scenario starts from a fresh demo database:
#
#   readme     the README's steps: list a month, type in a statement of three items with the searches
#              (F3) of its code columns, import an OFX file (a history corrected until a rule knows it)
#              and a Febraban file, undo an import and a reconciliation, preview the listing
#   refusals   an unknown account typed, a credit-card OFX file, a broken file, a file of a reconciled
#              day and one of a day that has a statement: each message on top, answered with Enter,
#              the screen usable after it
#
#   scripts/acceptance.sh [BUILD_DIR [SCENARIO...]]
#
# A failure names the scenario and the step and saves a screenshot of the display (with ImageMagick's
# import) and the host's output into EXTRATO_ACCEPTANCE_OUT (default BUILD_DIR/acceptance); with
# EXTRATO_ACCEPTANCE_SHOTS=1 a screenshot is saved at every step as well. Exits 77 (skipped) when
# Xvfb, openbox, xdotool or the X utilities are missing (scripts/setup-debian.sh --with-screenshots).
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(readme refusals)
for tool in Xvfb openbox xdotool xdpyinfo xprop sqlite3; do
  command -v "$tool" >/dev/null || { echo "acceptance: $tool is missing (scripts/setup-debian.sh --with-screenshots); skipped"; exit 77; }
done
[ -x "$build/src/host/extrato-host" ] || { echo "acceptance: $build/src/host/extrato-host not built" >&2; exit 1; }
out=${EXTRATO_ACCEPTANCE_OUT:-$build/acceptance}
mkdir -p "$out"

. scripts/desktop.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/extrato-acceptance.XXXXXX")
trap 'desktop_stop; rm -rf "$work"' EXIT
desktop_start --window-manager || exit 1

browser="Lançamento de Extrato Bancário"
entry="Detalhes Lançamento de Extrato Bancário"
import_dialog="Informe o arquivo do extrato a ser importado..."
review="Importação de Extrato"
lookup="Pesquisa "
scenario=""
step_name=""
step_count=0
dir=""

# ----- steps, failures, checks -----

screenshot() {
  command -v import >/dev/null && import -window root "$1" 2>/dev/null
}

step() {
  step_name=$1
  step_count=$((step_count + 1))
  echo "acceptance: $scenario: $step_name"
  if [ "${EXTRATO_ACCEPTANCE_SHOTS:-0}" = 1 ]; then
    sleep 0.3
    screenshot "$out/$scenario-$(printf %02d "$step_count").png"
  fi
}

fail() {
  echo "acceptance: FAILED in scenario '$scenario' at step '$step_name': $1" >&2
  screenshot "$out/FAILED-$scenario.png" && echo "acceptance: screenshot $out/FAILED-$scenario.png" >&2
  [ -f "$dir/host.log" ] && cp "$dir/host.log" "$out/FAILED-$scenario-host.log"
  exit 1
}

# The window TITLE has the keyboard (within a few seconds).
expect_active() {
  local title=$1 now=""
  for _ in $(seq 60); do
    now=$(active_title)
    [ "$now" = "$title" ] && return 0
    sleep 0.1
  done
  fail "the keyboard is in '${now:-no window}', not in '$title'"
}

# A message box titled KIND ("Erro", "Aviso", "Informação", "Confirmação") has the keyboard, and no
# progress window is shown over it.
expect_message() {
  expect_active "$1"
  if xdotool search --onlyvisible --name "^Importação de Extrato\$" >/dev/null 2>&1 && [ "${2:-}" != "over-review" ]; then
    fail "a window 'Importação de Extrato' is shown beside the message"
  fi
}

# Answers the message on top with Enter; the keyboard goes back to the window TITLE.
answer_enter() {
  keys Return
  expect_active "$1"
}

sql() { sqlite3 "$dir/demo/verta_fin.db" "$1"; }

# The statements of an account as "dd/mm/yyyy situation origin items", one a line, in date order.
statements_of() {
  sql "SELECT strftime('%d/%m/%Y', e.data_movimento) || ' ' || e.situacao || ' ' || COALESCE(e.origem, '-') || ' ' ||
              (SELECT COUNT(*) FROM extrato_bancario_item i WHERE i.id_extrato_bancario = e.id_extrato_bancario)
       FROM extrato_bancario e JOIN conta_corrente c ON c.sequencial_conta_corrente = e.sequencial_conta_corrente
       WHERE c.numero_conta = '$1' ORDER BY e.data_movimento"
}

# What the command prints (a query of the database) is EXPECTED within a few seconds: the host writes as
# the keys arrive. Sets "got" to the last output.
eventually() {
  local expected=$1
  shift
  got=""
  for _ in $(seq 30); do
    got=$("$@")
    [ "$got" = "$expected" ] && return 0
    sleep 0.2
  done
  return 1
}

expect_sql() {
  eventually "$2" sql "$1" || fail "the database holds '$got', expected '$2' ($1)"
}

expect_statements() {
  eventually "$2" statements_of "$1" || fail "the statements of $1 are
$got
expected
$2"
}

# ----- the program -----

start_host() {
  dir="$work/$scenario"
  host_start "$build" "$dir"
  window "$browser" 60 >/dev/null || fail "the browser did not open"
  expect_active "$browser"
}

leave_host() {
  keys alt+s
  host_wait 10
}

# Types a date into the date box that has the keyboard, day first, and leaves it with Tab.
date_box() { type_text "${1//\//}"; keys Tab; }

# From the first date of the browser: the period typed; leaving it lists the account's statements.
period() { date_box "$1"; date_box "$2"; }

# Opens the import dialog from the browser, types the file, picks its layout (0 Febraban, 1 OFX) and
# presses OK.
import_file() {
  local file=$1 layout=$2
  keys alt+m
  expect_active "$import_dialog"
  type_text "$file"
  keys Tab Tab
  for _ in $(seq "$layout"); do keys Down; done
  keys alt+o
}

# ----- files -----

# ofx_entry TYPE YYYYMMDD AMOUNT NUMBER MEMO: one transaction, a tag a line
ofx_entry() {
  printf '<STMTTRN>\r\n<TRNTYPE>%s\r\n<DTPOSTED>%s\r\n<TRNAMT>%s\r\n<FITID>%s%s\r\n<CHECKNUM>%s\r\n<MEMO>%s\r\n</STMTTRN>\r\n' \
    "$1" "$2" "$3" "$2" "$4" "$4" "$5"
}

# An OFX statement file of the demo's Bradesco account with the entries given as ofx_entry lines.
ofx_file() {
  printf '%s\r\n' OFXHEADER:100 DATA:OFXSGML VERSION:102 ENCODING:USASCII CHARSET:1252 '' '<OFX>' '<BANKMSGSRSV1>' \
    '<STMTTRNRS>' '<STMTRS>' '<BANKACCTFROM>' '<BANKID>237' '<ACCTID>0012345-6' '<ACCTTYPE>CHECKING' '</BANKACCTFROM>' \
    '<BANKTRANLIST>'
  cat
  printf '%s\r\n' '</BANKTRANLIST>' '</STMTRS>' '</STMTTRNRS>' '</BANKMSGSRSV1>' '</OFX>'
}

# febraban_entry DDMMYYYY CENTS D|C HISTORY DOCUMENT: a detail record of the Bradesco account
febraban_entry() {
  printf '%-3s%-4s%s%-44s%05d%s%012d%s%-71s%s%018d%s%-7s%-25s%-10s%-10s%-19s\r\n' \
    237 "" 3 "" 1234 5 12345 6 "" "$1" "$2" "$3" "" "$4" "" "$5" ""
}

# A Febraban file of the demo's Bradesco account: header, lot header, the detail records given, lot
# trailer (with DEBITS and CREDITS in cents) and trailer.
febraban_file() {
  local debits=$1 credits=$2
  printf '%-3s%-4s%s%-232s\r\n' 237 0000 0 ""
  printf '%-3s%-4s%s%-142s%018d%s%-71s\r\n' 237 0001 1 "" 100000 C ""
  cat
  printf '%-3s%-4s%s%-168s%018d%018d%-28s\r\n' 237 0001 5 "" "$debits" "$credits" ""
  printf '%-3s%-4s%s%-232s\r\n' 237 9999 9 ""
}

make_files() {
  {
    ofx_entry DEBIT 20240701 -12.90 000301 "TARIFA BANC"
    ofx_entry CREDIT 20240702 1500.00 000302 "DEPOSITO EM DINHEIRO"
    ofx_entry CREDIT 20240702 3200.00 000303 "TED RECEBIDA CLIENTE"
  } | ofx_file >"$work/julho.ofx"
  {
    febraban_entry 05082024 98050 C "DEPOSITO CAIXA" 401
    febraban_entry 05082024 84537 D "PAGTO FORNECEDOR 4471" 402
    febraban_entry 06082024 320000 C "TED RECEBIDA" 403
  } | febraban_file 84537 418050 >"$work/agosto.ret"
  cp tests/fixtures/import/cartao-de-credito.ofx "$work/cartao.ofx"
  # a file that says nothing: no statement in it
  printf 'OFXHEADER:100\r\nDATA:OFXSGML\r\n<OFX>\r\n</OFX>\r\n' >"$work/quebrado.ofx"
  ofx_entry CREDIT 20240502 10.00 000401 "DEPOSITO" | ofx_file >"$work/conciliado.ofx"
  ofx_entry CREDIT 20240506 10.00 000402 "DEPOSITO" | ofx_file >"$work/existente.ofx"
}

# ----- scenarios -----

scenario_readme() {
  start_host

  step "list May 2024 of the Bradesco account, found by its search"
  keys Tab F3
  expect_active "$lookup"
  type_text "0012345"
  keys Return
  # the pick leaves the keyboard in the account field: Tab goes on to the period
  expect_active "$browser"
  keys Tab
  period 01/05/2024 31/05/2024
  expect_active "$browser"
  keys Down Down
  keys alt+a
  window "$entry" >/dev/null || fail "Altera did not open the open statement of 06/05"
  expect_active "$entry"
  keys Escape
  expect_active "$browser"

  step "type in a statement of June with three items"
  keys shift+Tab shift+Tab
  period 01/06/2024 30/06/2024
  keys alt+n
  expect_active "$entry"
  date_box 10/06/2024

  step "first item: history, kind, commitment and cost object by their searches"
  keys alt+a
  keys F3
  expect_active "$lookup"
  type_text "fornecedor"
  keys Return
  expect_active "$entry"
  type_text "NF4471"
  keys Return
  keys F3
  expect_active "$lookup"
  type_text "PAY"
  keys Return
  expect_active "$entry"
  type_text "845,37"
  keys Return
  keys F3
  expect_active "$lookup"
  type_text "2101001"
  keys Return
  expect_active "$entry"
  keys F3
  expect_active "$lookup"
  type_text "30"
  keys Return
  expect_active "$entry"

  step "second item: a credit of no known customer, the customer by its search"
  keys alt+a
  keys F3
  expect_active "$lookup"
  type_text "identificado"
  keys Return
  expect_active "$entry"
  type_text "DEP77"
  keys Return Return
  type_text "275"
  keys Return Return Return
  keys F3
  expect_active "$lookup"
  type_text "padaria"
  keys Return
  expect_active "$entry"

  step "third item: the bank's fee, its commitment and cost object from its history"
  keys alt+a
  keys F3
  expect_active "$lookup"
  type_text "tarifa"
  keys Return
  expect_active "$entry"
  type_text "TAR0610"
  keys Return Return
  type_text "12,90"
  keys Return

  step "save the statement"
  keys alt+g
  expect_active "$browser"
  expect_statements 0012345 "02/05/2024 C A 3
03/05/2024 D A 3
06/05/2024 A A 3
10/06/2024 A M 3"
  expect_sql "SELECT codigo_historico_bancario || ' ' || documento || ' ' || codigo_especie_movimento || ' ' || printf('%.2f', valor) || ' ' ||
                     COALESCE(codigo_empenho, '-') || ' ' || COALESCE(codigo_objeto_custo, '-') || ' ' || COALESCE(codigo_cliente, '-')
              FROM extrato_bancario_item i JOIN extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario
              WHERE e.data_movimento LIKE '2024-06-10%' ORDER BY i.id_extrato_bancario_item" \
    "6 NF4471 PAY 845.37 2101001 30 -
5 DEP77 CRE 275.00 - - 2
1 TAR0610 DEB 12.90 3101001 10 -"

  step "import an OFX file of July: review, correct the unknown history, commit"
  keys shift+Tab shift+Tab
  period 01/07/2024 31/07/2024
  import_file "$work/julho.ofx" 1
  window "$review" >/dev/null || fail "the review did not open"
  expect_active "$review"
  # the first day's only line is the fee no rule of the bank knows
  type_text "TARIFA BANCARIA"
  keys Return
  keys alt+a
  keys alt+g
  expect_message "Informação" over-review
  answer_enter "$browser"
  expect_statements 0012345 "02/05/2024 C A 3
03/05/2024 D A 3
06/05/2024 A A 3
10/06/2024 A M 3
01/07/2024 A A 1
02/07/2024 A A 2"

  step "import a Febraban file of August"
  keys shift+Tab shift+Tab
  period 01/08/2024 31/08/2024
  import_file "$work/agosto.ret" 0
  window "$review" >/dev/null || fail "the review did not open"
  expect_active "$review"
  keys alt+g
  expect_message "Informação" over-review
  answer_enter "$browser"
  expect_sql "SELECT COUNT(*) FROM extrato_bancario WHERE data_movimento >= '2024-08-01' AND origem = 'A'" 2

  step "undo the import of 01/07"
  keys shift+Tab shift+Tab
  period 01/07/2024 31/07/2024
  # a listing leaves the import action unavailable until the current row changes
  keys Down Up
  keys alt+m
  expect_message "Confirmação"
  answer_enter "Informação"
  answer_enter "$browser"
  expect_sql "SELECT COUNT(*) FROM extrato_bancario WHERE data_movimento LIKE '2024-07-%'" 1

  step "undo the reconciliation of 02/05"
  keys shift+Tab shift+Tab
  period 01/05/2024 31/05/2024
  keys alt+d
  expect_message "Confirmação"
  answer_enter "$browser"
  expect_sql "SELECT situacao FROM extrato_bancario e JOIN conta_corrente c ON c.sequencial_conta_corrente = e.sequencial_conta_corrente
              WHERE c.numero_conta = '0012345' AND e.data_movimento LIKE '2024-05-02%'" A

  step "preview the listing and close it"
  keys alt+i
  expect_active "Imprime Extrato Bancário"
  keys alt+v
  window "Visualização" >/dev/null || fail "the preview did not open"
  expect_active "Visualização"
  keys Escape
  expect_active "Imprime Extrato Bancário"
  keys Escape
  expect_active "$browser"

  step "leave"
  leave_host
  host_running && fail "the host did not end"
}

scenario_refusals() {
  start_host

  step "an unknown account typed"
  keys Tab
  type_text "999999"
  keys Tab
  expect_message "Erro"
  answer_enter "$browser"
  # the keyboard is back in the account field
  type_text "0012345"
  keys Tab
  period 01/06/2024 30/06/2024
  expect_active "$browser"

  step "a credit-card OFX file"
  import_file "$work/cartao.ofx" 1
  expect_message "Erro"
  answer_enter "$import_dialog"
  keys Escape
  expect_active "$browser"

  step "a broken file"
  import_file "$work/quebrado.ofx" 1
  expect_message "Informação"
  answer_enter "$import_dialog"
  keys Escape
  expect_active "$browser"

  step "a file of a reconciled day"
  import_file "$work/conciliado.ofx" 1
  expect_message "Aviso"
  # a cancelled OFX import closes the dialog
  answer_enter "$browser"

  step "a file of a day that has a statement: reviewed with an inconsistency, its report previewed"
  import_file "$work/existente.ofx" 1
  window "$review" >/dev/null || fail "the review did not open"
  expect_active "$review"
  keys alt+i
  window "Visualização" >/dev/null || fail "the report of the inconsistencies did not open"
  expect_active "Visualização"
  keys Escape
  expect_active "$review"
  # nothing can be written: leaving asks nothing
  keys Escape
  expect_active "$import_dialog"
  keys Escape
  expect_active "$browser"

  step "nothing was written, and the browser still lists"
  expect_statements 0012345 "02/05/2024 C A 3
03/05/2024 D A 3
06/05/2024 A A 3"
  keys shift+Tab shift+Tab
  period 01/05/2024 31/05/2024
  keys alt+a
  window "$entry" >/dev/null || fail "Altera did not open the first statement of May"
  keys Escape
  expect_active "$browser"

  step "leave"
  leave_host
  host_running && fail "the host did not end"
}

make_files
started=$(date +%s)
for scenario in "${scenarios[@]}"; do
  step_count=0
  "scenario_$scenario"
  host_stop
done
echo "acceptance: passed (${scenarios[*]}) in $(( $(date +%s) - started )) s"
