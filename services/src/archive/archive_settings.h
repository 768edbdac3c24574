// The rules of "Archive Settings": what the window shows for the stored
// settings and what "Ok" stores.
#pragma once

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr int kMinimumArchiveYears = 3;
inline constexpr int kMaximumArchiveYears = 99;
// The years offered when archiving is off (and stored when it is left off).
inline constexpr int kYearsWhenOff = 7;
// A data set without a setting keeps 99 years; the window offers 4 instead.
inline constexpr int kYearsOfferedForDefault = 4;

// The years field for the check box: 7 when unchecked, else the stored
// years with 99 shown as 4.
int YearsShown(data::TDM& dm, bool archiving);

// Stores the flag and the years. True when archiving has just been
// switched on, so the caller runs the archive at once.
bool SaveArchiveSettings(data::TDM& dm, bool archiving, int years);

}  // namespace lark::services
