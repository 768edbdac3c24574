#!/usr/bin/env bash
# tools/check_layers.sh over a tiny tree: the clean tree passes, and each
# planted include or reach for process-wide state breaks it with a message
# naming the planted file.
set -u
script=${1:?usage: check_layers_test.sh path/to/check_layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

put() {  # put <tree> <file> <line>...
  local tree=$1 file=$2; shift 2
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$@" >>"$tree/$file"
}

clean=$work/clean
put "$clean" common/src/c.h '#pragma once'
put "$clean" engine/src/errors.h '#pragma once'
put "$clean" engine/src/store/s.h '#include "engine/src/errors.h"'
put "$clean" engine/src/filter/f.h '#include "engine/src/errors.h"'
put "$clean" engine/src/table/t.h '#include "engine/src/store/s.h"'
put "$clean" engine/src/table/t.cpp '#include "t.h"' '#include "../filter/f.h"' '#  include  <engine/src/store/s.h>'
put "$clean" engine/tbl.h '#include "engine/src/filter/f.h"' '#include "common/src/c.h"'
put "$clean" engine/src/dataset/d.cpp '#include "engine/tbl.h"' '#include "engine/src/table/t.h"'
put "$clean" engine/tools/tool.cpp '#include "engine/src/dataset/../table/t.h"'
put "$clean" data/src/d.cpp '#include "engine/tbl.h"' '#include <engine/src/filter/f.h>' '#include "../../common/src/c.h"' \
  '// #include "engine/src/table/t.h"'
put "$clean" shell/src/a.h '#include <vector>' '#include "data/src/d.h"'
put "$clean" shell/ui/w.cpp '#include "shell/src/a.h"' '#include <QWidget>'
put "$clean" shell/src/setup/s.h '#pragma once'
put "$clean" shell/ui/setup/s.cpp '#include "shell/src/setup/s.h"'
put "$clean" tests/shell/setup/s_test.cpp '#include "shell/ui/setup/s.h"'
put "$clean" tests/engine/t_test.cpp '#include "engine/src/table/t.h"'
put "$clean" tests/data/d_test.cpp '#include "engine/tbl.h"' '#include "data/src/d.cpp"'
put "$clean" ledger/sample/s.h '#include "data/src/d.h"'
put "$clean" ledger/tools/larkdb_s.cpp '#include "ledger/sample/s.h"'
put "$clean" tests/ledger/s_test.cpp '#include "ledger/sample/s.h"'
put "$clean" fuzz/fuzz_t.cpp '#include "engine/src/table/t.h"'
# Modules passed as parameters, and the shell and the tests owning them.
put "$clean" data/src/m.cpp 'TDM::TDM() : session_(kSessionName) {}' 'static void Fill(data::TDM& dm, data::Tdc& dc);' \
  '// No DM() here: start-up hands the data module down.' 'bool g_dmExists = false;'
put "$clean" ledger/src/r.h 'struct RunContext;' 'TDateTime ReadLastAcRun(const RunContext& run);'
put "$clean" shell/src/own.cpp 'static RunContext run;' 'data::Tdc* CacheModule() { return DC(); }'
put "$clean" tests/ledger/app_test.cpp 'QApplication& App() {' '  static QApplication* app = nullptr;'

failures=0
out=$(bash "$script" "$clean" 2>&1) || { echo "FAIL clean tree: $out"; failures=$((failures + 1)); }

# name | planted file | planted line
cases='
angle brackets|data/src/angle.cpp|#include <engine/src/table/t.h>
relative path|data/src/rel.cpp|#include "../../engine/src/table/t.h"
quoted path found beside the file|engine/src/beside.h|#include "table/t.h"
extra spaces|ledger/src/spaces.cpp|  #  include   "shell/src/a.h"
services into its sibling reports|services/src/sibling.cpp|#include "reports/src/r.h"
engine layer upward|engine/src/store/up.h|#include "engine/src/table/t.h"
engine folder outside the order|engine/src/misc/m.h|#include "engine/src/errors.h"
engine using the tests|engine/src/table/uses_tests.cpp|#include "tests/engine/support/x.h"
above the engine into engine/src|data/src/deep.h|#include "engine/src/store/s.h"
test outside tests/engine into engine/src|tests/data/deep_test.cpp|#include "engine/src/table/t.h"
sample data in the program|ledger/src/uses_sample.cpp|#include "ledger/sample/s.h"
src using ui|shell/src/uses_ui.cpp|#include "shell/ui/w.h"
Widgets outside ui|data/src/widget.cpp|#include <QDialog>
Qt in the engine|engine/src/store/qt.cpp|#include <QString>
the global data module|ledger/src/global_dm.cpp|  TTblTable& t = data::DM().Table("TAccounts");
the global cache module|services/src/global_dc.cpp|  if (!data::HasDC()) return;
the process-wide run state|ledger/src/global_app.cpp|  const QString key = App().registryKey;
an accessor declared below the shell|data/src/accessor.h|TDM& DM();
a static data module|reports/ui/static_dm.cpp|static data::TDM* current = nullptr;
a namespace-scope cache module|common/qt/namespace_dc.cpp|Tdc* g_dc = nullptr;
a static run context|importer/src/static_run.cpp|  static RunContext run;
a feature folder without tests|ledger/src/budgets/b.h|#pragma once
a window folder without tests|reports/ui/charts/c.cpp|#include <QWidget>
'
while IFS='|' read -r name file line; do
  [ -z "$name" ] && continue
  tree=$work/case
  rm -rf "$tree" && cp -r "$clean" "$tree"
  put "$tree" "$file" "$line"
  if out=$(bash "$script" "$tree" 2>&1); then
    echo "FAIL $name: $file passed"; failures=$((failures + 1))
  elif ! grep -q -e "$file" -e "$(dirname "$file") has no tests/" <<<"$out"; then
    echo "FAIL $name: the message does not name $file (or its folder): $out"; failures=$((failures + 1))
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] && echo "check_layers: all cases pass"
exit $((failures > 0))
