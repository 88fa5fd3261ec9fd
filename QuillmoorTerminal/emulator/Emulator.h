#pragma once

#include "QuillmoorTerminal/emulator/Modes.h"
#include "QuillmoorTerminal/emulator/Parser.h"
#include "QuillmoorTerminal/emulator/Screen.h"
#include "QuillmoorTerminal/emulator/TerminalPalette.h"

#include <QStringList>

namespace qm {

/// An xterm-256color without a window: takes a program's output and keeps the screen that results.
///
/// No answer ever contains text that the program has supplied, nor the title or the clipboard.
class Emulator final : private Parser::Handler {
public:
    /// What a piece of output asks of the world outside the screen.
    struct Effects {
        QByteArray reply;
        std::optional<QString> title;
        std::optional<QByteArray> clipboard;
        bool bell = false;
    };

    Emulator(int columns, int rows) : m_screen(columns, rows) {}

    Effects feed(QByteArrayView bytes);
    /// See Screen::resize.
    void resize(int columns, int rows, Position* kept = nullptr) { m_screen.resize(columns, rows, kept); }
    /// Forgets the modes and the unfinished sequence of a program that was cut off.
    void resetModes();

    const Screen& screen() const { return m_screen; }
    const Modes& modes() const { return m_modes; }
    const TerminalPalette& palette() const { return m_palette; }
    TerminalPalette& palette() { return m_palette; }

private:
    void printAscii(std::string_view text) override
    {
        m_screen.printAscii(text);
        m_repeatable = true;
    }
    void print(char32_t code) override
    {
        m_screen.print(code);
        m_repeatable = true;
    }
    void control(char code) override;
    void escape(char intermediate, char final) override;
    void controlSequence(const ControlSequence& sequence) override;
    void command(std::string_view text, std::string_view terminator) override;

    void plainSequence(const ControlSequence& sequence);
    void erase(const ControlSequence& sequence);
    void setMargins(const ControlSequence& sequence);
    void setCursorStyle(int style);
    void windowOperation(int operation);
    void reportStatus(const ControlSequence& sequence);
    void reply(const QByteArray& sequence) { m_effects.reply += "\x1b[" + sequence; }

    bool* flag(char marker, int mode);
    void setMode(char marker, int mode, bool on);
    void switchScreen(int mode, bool alternate);
    void reportMode(char marker, int mode);
    void softReset();
    void fullReset();

    void setTitle(const QString& title);
    void setLink(const QByteArray& arguments);
    void writeClipboard(const QByteArray& arguments);
    void colorCommand(int number, const QByteArray& arguments, QByteArrayView terminator);
    void setOrReportColor(int entry, const QByteArray& value, const QByteArray& name, QByteArrayView terminator);

    Parser m_parser;
    Screen m_screen;
    Modes m_modes;
    TerminalPalette m_palette;
    QString m_title;
    QStringList m_savedTitles;
    Effects m_effects;
    /// A character came last, with no control or sequence after it, so REP may repeat it.
    bool m_repeatable = false;
    /// Entering the alternate screen has saved the cursor, which leaving it restores.
    bool m_savedOnEntering = false;
};

} // namespace qm
