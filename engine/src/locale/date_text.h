// Date and date-time texts in the engine's short date format: how filter
// literals and Locate values are read and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/src/datetime.h"
#include "engine/src/locale/collation.h"

namespace lark::engine {

// Reads "<date>[ <time>]" in the locale's short date format (day, month and
// year in the format's order, 1-4 year digits, two-digit years 00-49 meaning
// 20xx) and "h:mm[:ss[.zzz]]" times with optional AM/PM; a time alone gives
// day 0. Blanks around the text are ignored. Nothing for anything else,
// including impossible dates.
std::optional<TDateTime> ParseDateTimeText(std::string_view text, const EngineLocale& locale);
// As above, failing with "'<text>' is not a valid date and time".
TDateTime DateTimeFromText(std::string_view text, const EngineLocale& locale);

// The date in the short date format.
std::string DateToText(TDateTime dt, const EngineLocale& locale);
// The date, followed by " hh:mm:ss" when the time is not midnight (with
// ".zzz" when it has milliseconds), so that the text reads back exactly.
std::string DateTimeToText(TDateTime dt, const EngineLocale& locale);

}  // namespace lark::engine
