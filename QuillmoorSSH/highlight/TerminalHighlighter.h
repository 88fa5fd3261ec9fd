#pragma once

#include "QuillmoorSSH/highlight/HighlightScanner.h"

#include <QByteArray>

#include <string_view>

namespace qm {

/// Colours the plain text of a shell's output on its way to the terminal. It follows the escape sequences in the
/// stream, so that it leaves them alone, as well as text that has a colour already and full-screen programs.
class TerminalHighlighter {
public:
    using Rules = HighlightRules;

    explicit TerminalHighlighter(Rules rules = {}) : m_rules(rules) {}

    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setRules(Rules rules) { m_rules = rules; }
    /// Starts afresh for a new shell. tmux lives on the alternate screen itself, so in its sessions the first switch
    /// there does not stop the colours.
    void restart(bool tmuxSession);

    /// Every byte of the chunk, in order, with colour sequences put in between. Nothing is held back.
    QByteArray process(const QByteArray& chunk);

private:
    enum class State { Ground, Escape, EscapeIntermediate, Csi, Osc, ControlString };

    bool mayColor() const;
    /// Behind the control sequence that begins at the escape byte, or null when it does not end within the chunk.
    const char* followWholeCsi(const char* escapeByte, const char* end);
    State follow(unsigned char byte);
    State followEscape(unsigned char byte);
    void handleCsi(std::string_view parameters, char finalByte);
    void trackSgr(std::string_view parameters);
    void switchScreen(bool alternate);
    void resetColors();

    bool m_enabled = true;
    Rules m_rules;
    bool m_tmuxSession = false;
    bool m_tmuxAltActive = false;

    State m_state = State::Ground;
    std::string m_csiParameters;
    bool m_fgDefault = true;
    bool m_bgDefault = true;
    bool m_inverse = false;
    bool m_altScreen = false;

    HighlightScanner m_scanner;
    std::vector<Highlight> m_found;
};

} // namespace qm
