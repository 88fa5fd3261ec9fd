#pragma once

#include <QString>

namespace qm {

/// A name as the comment of a key: one word. A line break left in it would add a line to authorized_keys.
inline QString keyComment(QString name)
{
    for (QChar& character : name) {
        if (character.isSpace() || character.category() == QChar::Other_Control)
            character = '-';
    }
    return name;
}

} // namespace qm
