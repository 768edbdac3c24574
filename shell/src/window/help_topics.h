// Where F1 leads: each window's section of the help page, found by the
// window's object name. A window without a section of its own is led to the
// start of the page.
#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace lark::shell {

struct HelpTopic {
  const char* window;  // the window's object name
  const char* anchor;  // the id of its section in the help page
  const char* title;   // the section's heading, for the box that names the file
};

const std::vector<HelpTopic>& HelpTopics();

// The topic of a window; nullptr for a window without a section.
const HelpTopic* HelpTopicFor(const QString& windowName);

// The page as a local URL, at `anchor` when one is given.
QUrl HelpUrl(const QString& page, const QString& anchor);

}  // namespace lark::shell
