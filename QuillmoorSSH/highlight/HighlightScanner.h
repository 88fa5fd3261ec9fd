#pragma once

#include <QByteArrayView>

#include <string>
#include <vector>

namespace qm {

/// Which kinds of text get a colour.
struct HighlightRules {
    bool ip = true;
    bool status = true;
    bool paths = true;
    bool numbers = true;

    bool any() const { return ip || status || paths || numbers; }
};

/// A stretch of bytes and the colour it is to have.
struct Highlight {
    /// The values are SGR codes.
    enum class Color { Error = 31, Success = 32, Warning = 33, Number = 35, Address = 36, Path = 94 };

    const char* begin;
    const char* end;
    Color color;
};

/// Finds IP addresses, paths, status words and numbers in plain text, in one pass.
class HighlightScanner {
public:
    /// Appends what the text holds, from left to right. Text that is not valid UTF-8 holds nothing.
    void scan(QByteArrayView text, HighlightRules rules, std::vector<Highlight>& found);

private:
    bool takeShapeOf(QByteArrayView text);

    /// The text in ASCII, byte for byte, with a NUL on either side so that looking around needs no bounds check.
    std::string m_shape;
};

} // namespace qm
