// Hands the user's locale to the table engine at start-up: the short date
// format, the time and decimal separators. The engine itself never asks the
// system, so filter texts follow what is set here. Text keeps the engine's
// fixed collation under every locale: index orders are stored with the data,
// and larkdb, this program and any other reading the same files must order
// and compare them alike whatever language each runs in.
#pragma once

#include <QLocale>

#include "engine/tbl.h"

namespace lark {

engine::EngineLocale EngineLocaleFromQt(const QLocale& locale);

// Sets the engine's locale from QLocale() (the system locale unless a test
// fixed another with QLocale::setDefault). Call before any table opens.
void ApplyEngineLocaleFromQt();

}  // namespace lark
