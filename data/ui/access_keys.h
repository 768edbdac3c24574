// Access keys: the underlined letter of a caption that Alt and the letter
// reach. Every window gets them from its captions when it is shown, so no
// caption is written with a key in mind and no two controls that can be
// reached at once share one.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lark::ui {

// The access key of a caption ("&Save" -> 'S'; "Q && A" has none), upper
// case; a null QChar when it has none.
QChar AccessKeyOf(const QString& caption);

// The caption as shown, without its access key mark ("&Save" -> "Save",
// "Q && A" -> "Q & A").
QString WithoutAccessKey(const QString& caption);

// Gives every button and every labelled field of `window` an access key
// where its caption has none: first letters of words first, then any letter
// or digit, never one already used by a control that can be reached at the
// same time (on the same page of a tabbed or paged window, or outside the
// pages). A label beside or above a field in a layout first becomes the
// field's label. Keys that captions carry already are kept.
void AssignAccessKeys(QWidget* window);

// Gives `window` its keys again after captions changed, when it had them.
void RefreshAccessKeys(QWidget* window);

// What a keyboard user would miss in `window`, one line each naming the
// control: a button or a labelled field without an access key while a letter
// of its caption is free, two controls
// reachable at once with the same key, a label whose key leads nowhere, and
// a dialog whose buttons have no default one for Return.
QStringList AccessKeyProblems(QWidget* window);

}  // namespace lark::ui
