// A date and time as the previous major version wrote it into a settings
// text (the "Passfile" stamp), read the same whatever the converting
// machine's locale.
#pragma once

#include <QString>
#include <optional>

#include "common/src/datetime.h"

namespace lark::importer {

// Day first with a four-digit year ("25/03/2009 14:05:36"; "/", "." or "-"
// between the parts, the time with or without seconds or with AM/PM, or no
// time), or year first ("2009-03-25 14:05:36"); else the machine's short
// date format. Nothing when none of them reads the text.
std::optional<TDateTime> V5DateTime(const QString& text);

}  // namespace lark::importer
