#pragma once

#include "Quillmoor/ui/Palette.h"

#include <QPushButton>

#include <functional>

namespace qm {

/// A push button whose title shows as it stands. A click leaves the keyboard focus where it is.
class Button : public QPushButton {
    Q_OBJECT

public:
    enum class Role {
        Normal,
        Primary,
        Destructive,
        /// Without a face until the pointer is over it.
        Plain,
        /// Plain and blue: it leads somewhere else.
        Link,
    };

    explicit Button(const QString& title, std::function<void()> action = {}, Role role = Role::Normal);

    Role role() const { return m_role; }
    void setRole(Role role);
    void setTitle(const QString& title);
    void setSymbol(const QString& name);
    /// Lower and in smaller type, for bars and rows.
    void setCompact();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Role m_role;
    QString m_symbol;
};

/// A symbol that can be clicked. Its tooltip is its name for screen readers too.
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    IconButton(QString symbol, const QString& toolTip, std::function<void()> action = {});

    void setSymbol(const QString& name);
    void setColor(const QColor& color);
    /// The symbol's size and the button's side; 14 and 28 unless set.
    void setSizes(int symbolSize, int side);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_color = Palette::secondary;
    int m_symbolSize = 14;
};

} // namespace qm
