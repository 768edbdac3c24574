// Field lists as index definitions, IndexFieldNames and Locate write them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lark::engine {

// Names separated by "," or ";", blanks around names trimmed, empty names
// dropped.
inline std::vector<std::string> SplitFieldList(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',' && list[i] != ';') continue;
    std::string_view name = list.substr(start, i - start);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (!name.empty()) out.emplace_back(name);
    start = i + 1;
  }
  return out;
}

}  // namespace lark::engine
