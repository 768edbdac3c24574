// The short-code store TFastDetails of "Settings.sdb": 26 rows, "#A" to "#Z",
// whose details change and which are never added or removed. The
// preferences window edits them; the short-code cache is a copy of them
// (RebuildShortCodeCache in caching.h).
#pragma once

#include <QString>

namespace lark::data {

class TDM;

namespace fastdetails {
inline constexpr char kObject[] = "TFastDetails";
inline constexpr char kCache[] = "TCacheFastCodes";
inline constexpr char kFastCode[] = "FastCode";
inline constexpr char kDetails[] = "Details";
inline constexpr char kFastCodeIndex[] = "FastCodeIndex";
}  // namespace fastdetails

// Stores `details` for the code (found without regard to case); false when
// there is no such code, which is then left alone.
bool SetShortCodeDetails(TDM& dm, const QString& code, const QString& details);

}  // namespace lark::data
