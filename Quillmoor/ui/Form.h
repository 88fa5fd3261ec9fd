#pragma once

#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Palette.h"

namespace qm {

class Label;
class Switch;

/// A titled card of rows with hairlines between them. Every `add` gives the widget to hide for hiding that row.
class FormSection : public QWidget {
public:
    /// The accessory stands at the right end of the title.
    explicit FormSection(const QString& title = {}, QWidget* accessory = nullptr);

    /// A label and its control. Text fields fill the row; other controls keep their size at its right end.
    QWidget* addRow(const QString& label, const BoxItem& control);
    /// A widget or layout across the whole row.
    QWidget* add(const BoxItem& content);
    Switch* addSwitch(const QString& label, bool isOn = false);
    /// Plain text that belongs to the row above it, without a hairline between them.
    Label* addNote(const QString& text = {}, const QColor& color = Palette::secondary);

private:
    class Rows;
    Rows* m_rows;
};

/// Sections one below the other. It does not scroll by itself.
class Form : public QWidget {
public:
    Form();

    FormSection* addSection(const QString& title = {});
    /// A section made elsewhere, or anything that stands between two sections.
    void add(const BoxItem& item);

private:
    QBoxLayout* m_sections;
};

} // namespace qm
