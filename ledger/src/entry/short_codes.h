// Short codes: "#" and a letter typed into a details field stand for a stored
// details text, looked up in the short-code cache TCacheFastCodes.
#pragma once

#include <QString>
#include <optional>

namespace lark::data {
class Tdc;
}

namespace lark::ledger {

inline constexpr char kShortCodeNotSet[] = "-- short code not set --";

// The details of the code (found without regard to case), or "-- short code
// not set --" when there is no such code or its trimmed details are empty.
QString ShortCodeText(data::Tdc& dc, const QString& code);

// The expansion of a details field on leaving it: when the trimmed text is
// exactly two characters beginning with "#", the short code's text (which
// may be "-- short code not set --"); nothing when the text stays as typed.
std::optional<QString> ExpandShortCode(data::Tdc& dc, const QString& details);

}  // namespace lark::ledger
