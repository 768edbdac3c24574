#!/usr/bin/env bash
# Fails when a source file includes a header of a subsystem it may not depend on.
# Each line: subsystem and the subsystems whose headers it may include.
set -u
root=${1:-.}
cd "$root" || exit 1
rules="
common:common
engine:common engine
data:common engine data
ledger:common engine data ledger
reports:common engine data ledger reports
services:common engine data ledger reports services
importer:common engine data ledger reports services shell importer
shell:common engine data ledger reports services shell
"
status=0
while IFS=: read -r sub allowed; do
  [ -z "$sub" ] && continue
  [ -d "$sub" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    inc=$(sed -E 's/.*#include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$hit")
    case " $allowed " in *" $inc "*) ;; *)
      if [ -d "$inc" ]; then
        echo "layering: $file includes from $inc/, which $sub/ may not use"; status=1
      fi;;
    esac
  done < <(grep -rEn '#include[[:space:]]*"[a-z_]+/' "$sub" --include='*.h' --include='*.cpp' 2>/dev/null)
  # Below the user interface only ui/ folders may include Qt Widgets.
  if [ "$sub" != shell ] || true; then
    while IFS= read -r hit; do
      case "$hit" in */ui/*|shell/app/*|importer/app/*) ;; *)
        echo "layering: $hit uses Qt Widgets outside a ui/ folder"; status=1;;
      esac
    done < <(grep -rEln '#include[[:space:]]*<(QtWidgets|QWidget|QDialog|QMainWindow|QMessageBox|QApplication|QTableView|QComboBox|QLabel|QPushButton)' "$sub" --include='*.h' --include='*.cpp' 2>/dev/null)
  fi
done <<<"$rules"
# The engine and the common types stay free of Qt altogether.
if grep -rEln '#include[[:space:]]*<Q' engine common/src 2>/dev/null | grep -v '^common/qt/' ; then
  echo "layering: the files above include Qt in a Qt-free library"; status=1
fi
exit $status
