#pragma once

#include <QStringList>

class QRect;

/// The forms in which values appear in the detail of a failed check.
namespace qm::selftest {

/// In double quotes, with quotes, backslashes and control characters as escapes.
QString quoted(const QString& text);
/// `["a", "b"]`
QString listText(const QStringList& texts);
/// With a point also when it is whole: "14.0".
QString numberText(double number);
QString flagText(bool flag);
QString frameText(const QRect& frame);

} // namespace qm::selftest
