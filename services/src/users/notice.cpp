/*
 * Shows a notice's text in the box of its kind; an absent notice shows nothing, and kinds other
 * than Error and Info get a warning box.
 */
#include "services/src/users/notice.h"

namespace lark::services {

void Show(const std::optional<Notice>& notice) {
  if (!notice) return;
  switch (notice->kind) {
    case BoxKind::Error: ErrorBox(notice->text); break;
    case BoxKind::Info: InfoBox(notice->text); break;
    default: WarningBox(notice->text); break;
  }
}

}  // namespace lark::services
