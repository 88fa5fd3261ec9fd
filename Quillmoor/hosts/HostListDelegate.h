#pragma once

#include <QAbstractItemDelegate>

namespace qm {

class HostListModel;

/// Lays out and paints the lines of the host list.
class HostListDelegate : public QAbstractItemDelegate {
public:
    /// Left and right of the cards. The scroll bar lies within it, so that they are as wide with it as without.
    static constexpr int margin = 12;

    HostListDelegate(const HostListModel& model, QWidget* view);

    /// The card, header or hint within the rectangle of its line.
    QRect contentRect(const QModelIndex& index, const QRect& line) const;
    /// A host's pencil or a header's menu button; empty for a hint.
    QRect buttonRect(const QModelIndex& index, const QRect& line) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int contentHeight(const QModelIndex& index) const;
    void paintHeader(QPainter& painter, const QRect& line, const QModelIndex& index, bool isHovered) const;

    const HostListModel& m_model;
    const QWidget* m_view;
};

} // namespace qm
