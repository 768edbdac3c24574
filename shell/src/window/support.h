// Where the maker's support is reached and where the help page lives.
#pragma once

namespace lark::shell {

inline constexpr const char* kProductName = "Ledgerlark";
inline constexpr const char* kSupportWebPage = "https://www.marrowfen.example/support";
inline constexpr const char* kMakerWebSite = "https://www.marrowfen.example/";
inline constexpr const char* kSupportEmail = "support@marrowfen.example";
// Installed beside the program.
inline constexpr const char* kHelpPage = "ledgerlark.html";

}  // namespace lark::shell
