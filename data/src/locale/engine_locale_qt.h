// Hands the user's locale to the table engine at start-up: collation ranks of
// the 256 Windows-1252 characters from QCollator, their upper-case forms, the
// short date format and the decimal separator. The engine itself never asks
// the system, so index orders and filter texts follow what is set here.
#pragma once

#include <QLocale>

#include "engine/tbl.h"

namespace lark {

engine::EngineLocale EngineLocaleFromQt(const QLocale& locale);

// Sets the engine's locale from QLocale() (the system locale unless a test
// fixed another with QLocale::setDefault). Call before any table opens.
void ApplyEngineLocaleFromQt();

}  // namespace lark
