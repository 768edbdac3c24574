// Where the maker's support is reached and where the help page lives.
#pragma once

#include <QString>

namespace lark::shell {

inline constexpr const char* kProductName = "Ledgerlark";
inline constexpr const char* kSupportWebPage = "https://www.marrowfen.example/support";
inline constexpr const char* kMakerWebSite = "https://www.marrowfen.example/";
inline constexpr const char* kSupportEmail = "support@marrowfen.example";
inline constexpr const char* kHelpPage = "ledgerlark.html";

// The help page: beside the program, in share/ledgerlark/help/ of an
// installation, or in the main program's folder of a build folder (for
// carrydown, which is built in a folder of its own). The first of those that
// exists, else the one beside the program (which a box then names as missing).
QString HelpPagePath(const QString& programDir);

// The other program ("ledgerlark", "carrydown"): beside this one when
// installed, else in its own folder of the build folder; else the one beside
// this program, which then fails to start.
QString ProgramPath(const QString& programDir, const QString& program);

}  // namespace lark::shell
