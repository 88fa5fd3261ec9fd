#pragma once

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Markdown.h"
#include "Quillmoor/ui/Palette.h"

#include <QLabel>

namespace qm {

class SymbolView;

/// Shows text as it stands, never as HTML. It is one line that is shortened when space runs out, unless it wraps.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(const QString& text = {}, const QFont& font = uiFont(), const QColor& color = Palette::text);

    void setColor(const QColor& color);
    void setElideMode(Qt::TextElideMode mode);
    /// Breaks lines between words, or inside a word that is too long. Zero lines means no limit.
    void setWrapping(int maximumLines = 0);
    /// See parseInlineMarkdown.
    void setMarkdown(const QString& markdown, const QStringList& arguments = {});
    /// Sets the text and hides the label while that is empty. The label must have its parent by then.
    void setTextOrHide(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSizeF layOut(QTextLayout& layout, double width) const;

    StyledText m_styled;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    int m_maximumLines = 1;
};

/// The bold title of a screen or a sheet.
Label* heading(const QString& text, int size = FontSize::title2);
/// Wrapping plain text.
Label* paragraph(const QString& text = {}, const QFont& font = uiFont(), const QColor& color = Palette::text);
/// Small wrapping plain text that explains something.
Label* note(const QString& text = {}, const QColor& color = Palette::secondary);
/// Wrapping inline Markdown. Text from outside goes in through the arguments of Label::setMarkdown.
Label* markdownLabel(const QString& markdown, const QFont& font = uiFont(), const QColor& color = Palette::text);

/// A symbol and wrapping text beside it, in one colour.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    SymbolLabel(const QString& symbol, const QString& text, const QFont& font = uiFont(),
                const QColor& color = Palette::text);

    Label* label() const { return m_label; }
    void setColor(const QColor& color);

private:
    SymbolView* m_symbol;
    Label* m_label;
};

/// The red row of a problem that blocks the user.
SymbolLabel* problemRow(const QString& text = {});
/// The green row that says that something is done.
SymbolLabel* successRow(const QString& text = {});

} // namespace qm
