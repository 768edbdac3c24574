// A message box that a user window's rules ask for: its kind and exact text.
// The window shows it through dialogutils.
#pragma once

#include <QString>
#include <optional>

#include "common/qt/dialogutils.h"

namespace lark::services {

struct Notice {
  BoxKind kind = BoxKind::Warning;
  QString text;
  bool operator==(const Notice& o) const { return kind == o.kind && text == o.text; }
};

inline Notice Warning(const QString& text) { return {BoxKind::Warning, text}; }
inline Notice Error(const QString& text) { return {BoxKind::Error, text}; }
inline Notice Info(const QString& text) { return {BoxKind::Info, text}; }

// Shows the notice, if any, as the box of its kind.
void Show(const std::optional<Notice>& notice);

}  // namespace lark::services
