#include "engine/src/dataset/filter_glue.h"

#include "engine/src/errors.h"

namespace lark::engine {

bool FilterTextIsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

std::unique_ptr<ParsedFilter> ParseFilterText(const std::string&, const RecordSource&) {
  throw EngineError("Filter expressions are not available yet.");
}

RecNo LocateRecord(const LocateRequest&, const std::string&, const std::vector<TTblValue>&, TLocateOptions) {
  throw EngineError("Locate is not available yet.");
}

}  // namespace lark::engine
