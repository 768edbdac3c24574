// The page and extent sizes a new database file is made with, apart from the
// container code so that the engine's public header can name them alone.
#pragma once

namespace lark::engine {

enum class DatabaseFileMode { dfmCompact, dfmNormal, dfmLarge };

}  // namespace lark::engine
