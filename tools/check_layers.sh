#!/usr/bin/env bash
# Fails when a source file includes a header it may not depend on, or when
# code below the shell reaches process-wide state.
#
# Every include form counts: "x/y.h" and <x/y.h>, blanks around '#' and
# 'include', and paths relative to the including file ("../table/x.h"), which
# are resolved to the project path as the compiler finds them.
#
#  - A subsystem includes only from the subsystems listed for it below.
#  - Above the engine (everything outside engine/, tests/engine/ and fuzz/),
#    engine headers come through engine/tbl.h: that header and the engine
#    headers it includes itself, nothing else.
#  - Inside the engine, a folder of engine/src includes only from its own
#    layer and those below it (engine_layers, lowest first). The files directly
#    in engine/src sit below all of them, engine/tbl.h beside dataset (which
#    implements it) and everything else in engine/ (tools) on top.
#  - No src/ folder includes from a ui/ folder.
#  - The sample-data generator (ledger/sample/) serves only larkdb's "sample"
#    command (ledger/tools/), the tests and the benchmarks.
#  - Below the user interface only ui/ folders include Qt Widgets, and the
#    engine and common/src include no Qt at all.
#  - Below the shell (common, data, ledger, reports, services, importer) the
#    data module, the cache module and the run's context are parameters:
#    nothing calls or declares the accessors DM(), DC(), App(), HasDM(),
#    HasDC() or ResetAppState(), and nothing keeps a TDM, Tdc, RunContext or
#    AppState in a static or namespace-scope variable. Comment lines are
#    skipped.
#  - Every feature folder of src/ and ui/ in ledger, reports, services, importer and
#    shell has a test folder of the same name under tests/<subsystem>/.
set -u
root=${1:-.}
cd "$root" || exit 1

rules="
common:common
engine:common engine
data:common engine data
ledger:common engine data ledger
reports:common engine data ledger reports
services:common engine data ledger services
importer:common engine data ledger reports services shell importer
shell:common engine data ledger reports services shell
"
engine_layers="store crypto container locale filter table dataset"
scanned="common engine data ledger reports services importer shell tests bench fuzz"

dirs=""
for d in $scanned; do [ -d "$d" ] && dirs="$dirs $d"; done
[ -n "$dirs" ] || exit 0

status=0
# shellcheck disable=SC2086
find $dirs -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | LC_ALL=C sort |
awk -v rules="$rules" -v layers="$engine_layers" -v projects="$scanned" '
function norm(p,   n, a, i, k, part, out) {
  n = split(p, a, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (a[i] == "" || a[i] == ".") continue
    if (a[i] == "..") { if (k > 0) k--; continue }
    part[++k] = a[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") part[i]
  return out
}
function top(p) { sub(/\/.*/, "", p); return p }
function dirname(p) { if (p !~ /\//) return ""; sub(/\/[^\/]*$/, "", p); return p }
# The included project path, or "" for a header from outside the project.
# Quoted paths are looked up beside the including file first, as the compiler
# does; a path starting with "." or ".." is always taken from there.
function resolve(line, from,   s, q, inc, cand) {
  s = line
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
  q = substr(s, 1, 1)
  inc = substr(s, 2)
  sub(/[">].*/, "", inc)
  if (q == "\"") {
    cand = norm(dirname(from) "/" inc)
    if ((cand in present) || inc ~ /^\.\.?\//) return (top(cand) in project) ? cand : ""
  }
  cand = norm(inc)
  return (top(cand) in project) ? cand : ""
}
# Layer of an engine path; -1 for a folder of engine/src the order leaves out.
function erank(p,   f) {
  if (p == "engine/tbl.h") return rank["dataset"]
  if (p ~ /^engine\/src\/[^\/]+$/) return 0
  if (p ~ /^engine\/src\//) {
    f = p; sub(/^engine\/src\//, "", f); f = top(f)
    return (f in rank) ? rank[f] : -1
  }
  return nlayers + 1
}
function efolder(p) { return p ~ /^engine\/src\/[^\/]+\// ? dirname(p) : p }
function fail(msg) { print "layering: " msg; bad = 1 }
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (split(lines[i], kv, ":") != 2) continue
    ruled[kv[1]] = 1
    m = split(kv[2], subs, " ")
    for (j = 1; j <= m; j++) allowed[kv[1], subs[j]] = 1
  }
  nlayers = split(layers, l, " ")
  for (i = 1; i <= nlayers; i++) rank[l[i]] = i
  split(projects, pr, " ")
  for (i in pr) project[pr[i]] = 1
}
{ files[++nfiles] = $0; present[$0] = 1 }
END {
  # What engine/tbl.h makes public: the engine headers it includes itself.
  public["engine/tbl.h"] = 1
  while ((getline line < "engine/tbl.h") > 0)
    if (line ~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) {
      t = resolve(line, "engine/tbl.h")
      if (t ~ /^engine\//) public[t] = 1
    }
  close("engine/tbl.h")

  for (f = 1; f <= nfiles; f++) {
    file = files[f]; no = 0
    from = top(file)
    above = (from != "engine" && file !~ /^tests\/engine\// && from != "fuzz")
    while ((getline line < file) > 0) {
      no++
      if (line !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
      t = resolve(line, file)
      if (t == "") continue
      to = top(t); where = file ":" no
      if ((from in ruled) && !((from, to) in allowed))
        fail(where " includes " t ", but " from "/ may not use " to "/")
      if (above && to == "engine" && !(t in public))
        fail(where " includes " t "; code above the engine uses engine/tbl.h and what it includes")
      if (from == "engine" && to == "engine") {
        a = erank(file); b = erank(t)
        if (a < 0) fail(where ": " efolder(file) "/ has no place in the engine layer order")
        else if (b < 0) fail(where " includes " t ", whose folder has no place in the engine layer order")
        else if (b > a) fail(where " includes " t ", but " efolder(file) " is below " efolder(t))
      }
      if (t ~ /^ledger\/sample\// && file !~ /^(ledger\/(sample|tools)|tests|bench)\//)
        fail(where " includes " t ": the sample generator serves only larkdb, the tests and the benchmarks")
      if (file ~ /(^|\/)src\// && t ~ /(^|\/)ui\//)
        fail(where " includes " t ": a src/ folder may not use a ui/ folder")
    }
    close(file)
  }
  exit bad
}' || status=1

# Below the user interface only ui/ folders (and the program entry points) may
# include Qt Widgets.
while IFS=: read -r sub _; do
  [ -z "$sub" ] || [ ! -d "$sub" ] && continue
  while IFS= read -r hit; do
    case "$hit" in */ui/*|shell/app/*|importer/app/*) ;; *)
      echo "layering: $hit uses Qt Widgets outside a ui/ folder"; status=1;;
    esac
  done < <(grep -rEln '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QTableView|QComboBox|QLabel|QPushButton)' "$sub" --include='*.h' --include='*.cpp' 2>/dev/null)
done <<<"$rules"
# The engine and the common types stay free of Qt altogether.
if grep -rEln '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' engine common/src 2>/dev/null; then
  echo "layering: the files above include Qt in a Qt-free library"; status=1
fi
# No hidden global state below the shell: only start-up owns the modules and
# the run's context and hands them down.
accessor='(^|[^[:alnum:]_])(DM|DC|App|HasDM|HasDC|ResetAppState)[[:space:]]*\([[:space:]]*\)'
held='(TDM|Tdc|RunContext|AppState)'
static_var="^[[:space:]]*static[^;()=]*[^[:alnum:]_]${held}([^[:alnum:]_][^;()]*)?[;=]"
namespace_var="^(inline[[:space:]]+)?([[:alnum:]_]+::)*${held}[[:space:]]*[*&]?[[:space:]]*[[:alnum:]_]+[[:space:]]*[;={]"
for sub in common data ledger reports services importer; do
  [ -d "$sub" ] || continue
  while IFS= read -r hit; do
    code=${hit#*:*:}
    case "$code" in [[:space:]]*//*|//*|[[:space:]]\**) continue;; esac
    echo "layering: ${hit%%:*}:$(cut -d: -f2 <<<"$hit") reaches process-wide state below the shell: $code"
    status=1
  done < <(grep -rEn --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             -e "$accessor" -e "$static_var" -e "$namespace_var" "$sub" 2>/dev/null)
done
# A window's parts are found by name: every feature folder of a subsystem's
# src/ and ui/ has a folder of the same name among the subsystem's tests.
for sub in ledger reports services shell importer; do
  for kind in src ui; do
    [ -d "$sub/$kind" ] || continue
    for dir in "$sub/$kind"/*/; do
      [ -d "$dir" ] || continue
      feature=$(basename "$dir")
      [ -d "tests/$sub/$feature" ] && continue
      echo "layering: ${dir%/} has no tests/$sub/$feature: a feature folder keeps one name in src/, ui/ and tests/"
      status=1
    done
  done
done
exit $status
