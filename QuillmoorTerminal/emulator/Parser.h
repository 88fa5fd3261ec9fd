#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

/// A control sequence: ESC [, a private marker, parameters, an intermediate and a final byte.
struct ControlSequence {
    static constexpr int parameterLimit = 32;

    char marker = 0;
    char intermediate = 0;
    char final = 0;
    /// At least 1; an omitted parameter is 0.
    int count = 1;
    std::array<uint16_t, parameterLimit> values{};
    /// One bit for each parameter that came after a colon.
    uint32_t colons = 0;

    int at(int index) const { return index < count ? values[index] : 0; }
    /// The parameter, with 0 standing for the default.
    int valueOr(int index, int fallback) const { return at(index) ? at(index) : fallback; }
    bool isSubparameter(int index) const { return index < count && (colons >> index & 1); }
};

/// Splits a byte stream, cut anywhere, into UTF-8 text and the control functions of ECMA-48.
class Parser {
public:
    class Handler {
    public:
        /// A run of printable ASCII.
        virtual void printAscii(std::string_view text) = 0;
        /// Any other printable character; U+FFFD for bytes that are not UTF-8.
        virtual void print(char32_t code) = 0;
        virtual void control(char code) = 0;
        virtual void escape(char intermediate, char final) = 0;
        virtual void controlSequence(const ControlSequence& sequence) = 0;
        /// An operating system command, with the terminator that an answer is to use.
        virtual void command(std::string_view text, std::string_view terminator) = 0;

    protected:
        ~Handler() = default;
    };

    void parse(std::string_view bytes, Handler& handler);

private:
    enum class State : uint8_t { Ground, Utf8, Escape, Sequence, Command, IgnoredString };
    using Input = const unsigned char*;

    Input parseText(Input next, Input end, Handler& handler);
    Input parseWholeSequence(Input escape, Input end, Handler& handler);
    Input parseSequence(Input next, Input end, Handler& handler);
    Input parseString(Input next, Input end, Handler& handler);
    void beginCharacter(unsigned char byte, Handler& handler);
    bool continueCharacter(unsigned char byte, Handler& handler);
    bool parseEscape(unsigned char byte, Handler& handler);
    void parseControl(unsigned char byte, Handler& handler);
    void addIntermediate(unsigned char byte);

    State m_state = State::Ground;
    ControlSequence m_sequence;
    /// The sequence or command is read to its end, but not carried out.
    bool m_discard = false;
    bool m_hasParameters = false;
    bool m_parametersFull = false;
    std::string m_command;
    char32_t m_code = 0;
    int m_missingBytes = 0;
    unsigned char m_lowestNext = 0;
    unsigned char m_highestNext = 0;
};

} // namespace qm
