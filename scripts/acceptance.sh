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
#   clerk      dates as people type them: a statement's day and the periods with their slashes, 29/02
#              typed over a box showing a year without it, 31/02 refused; the second day of a review
#              reached and corrected by keys, then the first, and the file committed
#   windows    every window opened by keys, its frame (title bar included) inside the screen of
#              1600x1000; a 20,000-entry file committed and cancelled from its progress window, with
#              nothing written
#   small      the windows scenario on a 1024x768 screen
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
[ ${#scenarios[@]} -gt 0 ] || scenarios=(readme refusals clerk windows small)
for tool in Xvfb openbox xdotool xdpyinfo xprop xwininfo sqlite3; do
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

progress="Andamento da Importação"

# A message box titled KIND ("Erro", "Aviso", "Informação", "Confirmação") has the keyboard, and no
# progress window is shown beside it.
expect_message() {
  expect_active "$1"
  if xdotool search --onlyvisible --name "^$progress\$" >/dev/null 2>&1; then
    fail "a window '$progress' is shown beside the message"
  fi
}

# The frame of the window TITLE, its title bar and borders with it, lies wholly on the screen.
expect_on_screen() {
  local title=$1 id left top right bottom width height
  id=$(window "$title" 10) || fail "no window '$title' to measure"
  read -r left top right bottom < <(frame_of "$id")
  read -r width height < <(screen_size)
  if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "$width" ] || [ "$bottom" -gt "$height" ]; then
    fail "the frame of '$title' ($left,$top to $right,$bottom) is not inside the ${width}x${height} screen"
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

# Types a date into the date box that has the keyboard, as people type it, and leaves it with Tab.
date_box() { type_text "$1"; keys Tab; }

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
  # two days, each with a history no rule of the bank knows, the second one's below a known line
  {
    ofx_entry DEBIT 20241001 -12.90 000501 "TARIFA BANC"
    ofx_entry CREDIT 20241002 1500.00 000502 "DEPOSITO EM DINHEIRO"
    ofx_entry DEBIT 20241002 -7.50 000503 "TARIFA XYZ"
  } | ofx_file >"$work/outubro.ofx"
  large_file 20000 >"$work/grande.ret"
}

# A Febraban file of the Bradesco account with ENTRIES known entries spread over September 2024.
large_file() {
  local sums
  sums=$(mktemp "$work/sums.XXXXXX")
  awk -v entries="$1" -v sums="$sums" 'BEGIN {
    for (i = 0; i < entries; i++) {
      cents = 1000 + i
      if (i % 3 == 0) { type = "C"; history = "DEPOSITO CAIXA"; credits += cents }
      else { type = "D"; history = "TARIFA BANCARIA"; debits += cents }
      printf "%-3s%-4s%s%-44s%05d%s%012d%s%-71s%02d092024%018d%s%-7s%-25s%-10s%-10s%-19s\r\n",
        "237", "", "3", "", 1234, "5", 12345, "6", "", 1 + i % 28, cents, type, "", history, "", 500000 + i, ""
    }
    print debits, credits > sums
  }' >"$sums.entries"
  febraban_file $(cat "$sums") <"$sums.entries"
  rm -f "$sums" "$sums.entries"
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
  expect_message "Informação"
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
  expect_message "Informação"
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

scenario_clerk() {
  start_host

  step "list May of the Bradesco account, the period typed with its slashes"
  keys Tab
  type_text "0012345"
  keys Tab
  period 01/05/2024 31/05/2024
  expect_active "$browser"

  step "a statement's day: 31/02 refused, then 29/02 typed over a box showing 2023"
  keys alt+n
  expect_active "$entry"
  date_box 31/03/2023
  # back into the day, which shows 2023 now
  keys shift+Tab
  date_box 31/02/2024
  expect_message "Erro"
  answer_enter "$entry"
  # the day is selected: the two digits typed replace it
  type_text "29"
  keys Tab
  keys alt+g
  expect_active "$browser"
  expect_statements 0012345 "29/02/2024 A M 0
02/05/2024 C A 3
03/05/2024 D A 3
06/05/2024 A A 3"

  step "a review's second day reached by keys and corrected from another column, then the first day"
  keys shift+Tab shift+Tab
  period 01/10/2024 31/10/2024
  import_file "$work/outubro.ofx" 1
  window "$review" >/dev/null || fail "the review did not open"
  expect_active "$review"
  # the second day, on its red line below a line the bank's rules know
  keys ctrl+Tab
  keys Right
  type_text "TARIFA BANCARIA"
  keys Return alt+a
  expect_active "$review"
  keys alt+1
  type_text "TARIFA BANCARIA"
  keys Return alt+a
  keys alt+g
  expect_message "Informação"
  answer_enter "$browser"
  expect_sql "SELECT TRIM(i.documento) || ':' || i.codigo_historico_bancario FROM extrato_bancario_item i
              JOIN extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario
              WHERE e.data_movimento LIKE '2024-10-%' AND i.codigo_especie_movimento = 'DEB' ORDER BY i.documento" "000501:1
000503:1"

  step "leave"
  leave_host
  host_running && fail "the host did not end"
}

# The progress window of the commit shows, lies on the screen, and stops the commit at Esc.
cancel_commit_from_progress() {
  local id=""
  keys alt+g
  for _ in $(seq 500); do
    id=$(xdotool search --onlyvisible --name "^$progress\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.02
  done
  [ -n "$id" ] || fail "the commit of 20,000 entries showed no progress window"
  expect_on_screen "$progress"
  xdotool key Escape
}

scenario_windows() {
  start_host

  step "the browser"
  expect_on_screen "$browser"

  step "the account search"
  keys Tab F3
  expect_active "$lookup"
  expect_on_screen "$lookup"
  type_text "0012345"
  keys Return
  expect_active "$browser"
  keys Tab
  period 01/05/2024 31/05/2024

  step "the entry screen of a statement with its items"
  keys Down Down
  keys alt+a
  expect_active "$entry"
  expect_on_screen "$entry"
  keys Escape
  expect_active "$browser"

  step "the filter"
  keys ctrl+f
  expect_active "Filtro"
  expect_on_screen "Filtro"
  keys Escape
  expect_active "$browser"

  step "the report screen and its preview"
  keys alt+i
  expect_active "Imprime Extrato Bancário"
  expect_on_screen "Imprime Extrato Bancário"
  keys alt+v
  window "Visualização" >/dev/null || fail "the preview did not open"
  expect_active "Visualização"
  expect_on_screen "Visualização"
  keys Escape
  expect_active "Imprime Extrato Bancário"
  keys Escape
  expect_active "$browser"

  step "a message"
  keys shift+Tab shift+Tab shift+Tab
  type_text "999999"
  keys Tab
  expect_message "Erro"
  expect_on_screen "Erro"
  answer_enter "$browser"
  type_text "0012345"
  keys Tab

  step "the import dialog, the review and its report"
  period 01/07/2024 31/07/2024
  keys alt+m
  expect_active "$import_dialog"
  expect_on_screen "$import_dialog"
  type_text "$work/julho.ofx"
  keys Tab Tab Down
  keys alt+o
  window "$review" >/dev/null || fail "the review did not open"
  expect_active "$review"
  expect_on_screen "$review"
  keys alt+i
  window "Visualização" >/dev/null || fail "the report of the inconsistencies did not open"
  expect_active "Visualização"
  expect_on_screen "Visualização"
  keys Escape
  expect_active "$review"
  keys Escape
  expect_active "$import_dialog"
  keys Escape
  expect_active "$browser"

  step "a file of 20,000 entries: its commit cancelled from the progress window, nothing written"
  keys shift+Tab shift+Tab
  period 01/09/2024 30/09/2024
  keys alt+m
  expect_active "$import_dialog"
  type_text "$work/grande.ret"
  keys alt+o
  window "$review" 120 >/dev/null || fail "the review of 20,000 entries did not open"
  expect_active "$review"
  cancel_commit_from_progress
  expect_message "Informação"
  answer_enter "$review"
  expect_sql "SELECT COUNT(*) FROM extrato_bancario WHERE data_movimento LIKE '2024-09-%'" 0
  # the demo's items, and not one more
  expect_sql "SELECT COUNT(*) FROM extrato_bancario_item" 16
  # leaving a review that could be committed asks first
  keys Escape
  expect_message "Confirmação"
  answer_enter "$import_dialog"
  keys Escape
  expect_active "$browser"

  step "leave"
  leave_host
  host_running && fail "the host did not end"
}

scenario_small() {
  desktop_stop
  desktop_start --window-manager 1024x768 || fail "no display of 1024x768"
  scenario_windows
}

make_files
started=$(date +%s)
for scenario in "${scenarios[@]}"; do
  step_count=0
  "scenario_$scenario"
  host_stop
done
echo "acceptance: passed (${scenarios[*]}) in $(( $(date +%s) - started )) s"
