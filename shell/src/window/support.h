// Where the maker's support is reached and where the help page lives.
#pragma once

#include <QString>

namespace lark::shell {

inline constexpr const char* kProductName = "Ledgerlark";
inline constexpr const char* kSupportWebPage = "https://www.marrowfen.example/support";
inline constexpr const char* kMakerWebSite = "https://www.marrowfen.example/";
inline constexpr const char* kSupportEmail = "support@marrowfen.example";
inline constexpr const char* kHelpPage = "ledgerlark.html";

// The help page: beside the program in a build folder, in
// share/ledgerlark/help/ of an installation. The first of those that exists,
// else the one beside the program (which a box then names as missing).
QString HelpPagePath(const QString& programDir);

}  // namespace lark::shell
