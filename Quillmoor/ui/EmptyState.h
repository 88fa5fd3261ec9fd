#pragma once

#include <QWidget>

namespace qm {

class Label;

/// What a list shows in place of rows: a large symbol, a title, a hint and the buttons that lead on, all centred.
class EmptyState : public QWidget {
public:
    EmptyState(const QString& symbol, const QString& title, const QString& hint = {},
               const QList<QWidget*>& buttons = {});

    void setTexts(const QString& title, const QString& hint);

private:
    Label* m_title;
    Label* m_hint;
};

} // namespace qm
