#pragma once

#include <QStringList>

namespace qm {

/// The part of a text from outside that goes into layout: as many whole grapheme clusters as the widest screen can
/// show on one line, with "…" after them when the text was longer. Names and addresses come from imports and other
/// devices and may be of any length, and laying out text costs time and memory in proportion to all of it, however
/// little of it is seen. Short texts come back as they are; the stored value is never touched.
QString shownText(const QString& text);

/// Texts from outside, each cut as shownText() cuts it, joined with ", ".
QString shownTexts(const QStringList& texts);

} // namespace qm
