#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace qm {

/// A few choices side by side, of which one is taken.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    /// The first is chosen. Symbols, if given, go with the titles in order.
    explicit SegmentedControl(const QStringList& titles, const QStringList& symbols = {});

    int currentIndex() const;
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const;

signals:
    /// The user chose a segment.
    void picked(int index);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QButtonGroup* m_segments;
};

} // namespace qm
