#pragma once

#include <QAbstractButton>

namespace qm {

/// Shows a colour; a click opens the dialog that picks another.
class ColorWell : public QAbstractButton {
    Q_OBJECT

public:
    ColorWell();

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    /// The user chose a colour.
    void picked(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void openDialog();

    QColor m_color;
};

} // namespace qm
