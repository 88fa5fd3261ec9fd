/*
 * Parses, writes and reads JSON values with checks that turn bad input into a JsonError. Text goes
 * through HostileTextCheck before the parser sees it, either whole or piece by piece through
 * PieceReader. The parser runs without exceptions, and a discarded result is reported as a syntax
 * error. Afterwards `member`, `find` and the `detail::read` overloads take values out, checking
 * their types. Secrets leave through `dumpSecret`, which wipes its own text and the strings of the
 * source value.
 */
#include "QuillmoorPlatform/base/Json.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <cmath>

// In the global namespace because the Qt types are: the JSON library finds `to_json` through the
// namespace of the argument.
void to_json(nlohmann::json& value, const QString& text)
{
    value = text.toStdString();
}

void to_json(nlohmann::json& value, const QUuid& id)
{
    value = qm::uuidString(id).toStdString();
}

namespace qm {

void to_json(Json& value, const Date& date)
{
    value = date.seconds;
}

void to_json(Json& value, const Secret& text)
{
    value = std::string(text.data(), text.data() + text.size());
}

JsonError::JsonError(const QString& detail) : Error(Tr::tr("Ungültiges JSON (%1).").arg(detail)) {}

namespace json {
namespace {

constexpr int maximumDepth = 64;

/// Copying, comparing and writing a value recurse, and the parser takes a NUL byte for the end of the text. The text
/// may come in pieces.
class HostileTextCheck {
public:
    // State carries over from piece to piece, so a string or an escape may be split between two.
    // The 64th open bracket passes and the 65th throws.
    void feed(QByteArrayView text)
    {
        for (const char c : text) {
            if (c == '\0')
                throw JsonError(Tr::tr("Syntaxfehler"));
            // The character after a backslash is skipped, so in "a\"[" the inner quote does not
            // end the string and the bracket is not counted.
            if (std::exchange(m_escaped, false))
                continue;
            if (c == '"')
                m_inString = !m_inString;
            else if (m_inString)
                m_escaped = c == '\\';
            else if (c == ']' || c == '}')
                --m_depth;
            else if ((c == '[' || c == '{') && ++m_depth > maximumDepth)
                throw JsonError(Tr::tr("zu tief verschachtelt"));
        }
    }

private:
    // Negative after a stray closing bracket, but the parser stops at that bracket and never
    // reaches what follows.
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

/// Hands the pieces of a text to the parser one character at a time, each piece checked before the parser sees it.
/// After a refused piece the text seems to end there, and the parser fails.
class PieceReader {
public:
    // Fetches at once so that `begin` already stands on a character. The function is kept by
    // reference and must outlive the reader.
    explicit PieceReader(const std::function<QByteArrayView()>& next) : m_next(next) { fetch(); }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        explicit Iterator(PieceReader* reader = nullptr) : m_reader(reader) {}

        reference operator*() const { return m_reader->m_piece.data()[m_reader->m_position]; }
        Iterator& operator++()
        {
            m_reader->advance();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Copies of an iterator share the reader's position, so the only difference that counts is
        // at the end or not.
        bool operator==(const Iterator& other) const { return isAtEnd() == other.isAtEnd(); }

    private:
        bool isAtEnd() const { return !m_reader || m_reader->m_piece.isEmpty(); }

        PieceReader* m_reader;
    };

    Iterator begin() { return Iterator(this); }
    static Iterator end() { return Iterator(); }

    /// Rethrows the refusal of a piece, if there was one.
    void check() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void advance()
    {
        if (++m_position == m_piece.size())
            fetch();
    }

    // An empty piece ends the text, so the source must not give one in between. The bytes of a
    // piece must stay valid until the next call.
    void fetch()
    {
        m_position = 0;
        m_piece = {};
        if (m_failure)
            return;
        try {
            m_piece = m_next();
            m_check.feed(m_piece);
        } catch (const JsonError&) {
            m_failure = std::current_exception();
            m_piece = {};
        }
    }

    const std::function<QByteArrayView()>& m_next;
    HostileTextCheck m_check;
    QByteArrayView m_piece;
    qsizetype m_position = 0;
    std::exception_ptr m_failure;
};

void expectType(bool matches)
{
    if (!matches)
        throw JsonError(Tr::tr("Wert hat den falschen Typ"));
}

const std::string& stringOf(const Json& value)
{
    expectType(value.is_string());
    return value.get_ref<const std::string&>();
}

std::string serialize(const Json& value, int indent)
{
    // Invalid UTF-8 becomes the replacement character instead of an exception; an indent of -1
    // writes a single line.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

void wipeString(std::string& text)
{
    explicit_bzero(text.data(), text.size());
}

} // namespace

Json parse(QByteArrayView text)
{
    return parse(text, nullptr);
}

Json parse(QByteArrayView text, const Json::parser_callback_t& keep)
{
    HostileTextCheck().feed(text);
    Json value = Json::parse(text.begin(), text.end(), keep, false);
    if (value.is_discarded())
        throw JsonError(Tr::tr("Syntaxfehler"));
    return value;
}

Json parse(const std::function<QByteArrayView()>& next, const Json::parser_callback_t& keep)
{
    PieceReader reader(next);
    Json value = Json::parse(reader.begin(), PieceReader::end(), keep, false);
    // Comes before the discarded test so that the real reason wins. It also catches a refused
    // piece behind a complete value, such as "{}" and then a NUL, where the parser itself
    // succeeds.
    reader.check();
    if (value.is_discarded())
        throw JsonError(Tr::tr("Syntaxfehler"));
    return value;
}

QByteArray dump(const Json& value, int indent)
{
    return QByteArray::fromStdString(serialize(value, indent));
}

Secret dumpSecret(Json&& value)
{
    std::string text = serialize(value, -1);
    Secret secret(text);
    wipeString(text);
    wipe(value);
    return secret;
}

// Overwrites string values at any depth in place, keeping their length; keys and numbers stay.
void wipe(Json& value)
{
    if (value.is_string()) {
        wipeString(value.get_ref<std::string&>());
    } else if (value.is_structured()) {
        for (Json& element : value)
            wipe(element);
    }
}

const Json& object(const Json& value)
{
    expectType(value.is_object());
    return value;
}

const Json& array(const Json& value)
{
    expectType(value.is_array());
    return value;
}

const Json& member(const Json& value, const char* key)
{
    if (const Json* found = find(value, key))
        return *found;
    throw JsonError(Tr::tr("„%1“ fehlt").arg(QString::fromUtf8(key)));
}

// A null member counts as absent, so `member` throws for it too. The pointer leads into `value`
// and lasts only as long as it does.
const Json* find(const Json& value, const char* key)
{
    const auto found = object(value).find(key);
    return found == value.end() || found->is_null() ? nullptr : &*found;
}

void detail::read(const Json& value, bool& flag)
{
    expectType(value.is_boolean());
    flag = value.get<bool>();
}

void detail::read(const Json& value, qint64& integer)
{
    // Another writer may put 22 as 22.0: the value counts, not how it is spelled.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 22.0 passes, 22.5 does not.
        expectType(std::isfinite(number) && number == std::trunc(number));
        // The parser hands an integer beyond the range over as a double, which rounds one just below the lowest
        // to the lowest itself: a double at either end is no integer of the range.
        constexpr double limit = 0x1p63;
        if (number <= -limit || number >= limit)
            throwOutOfRange();
        integer = qint64(number);
        return;
    }
    expectType(value.is_number_integer());
    // The parser keeps non-negative integers unsigned: 9223372036854775808 would turn negative in
    // a qint64.
    if (value.is_number_unsigned() && !std::in_range<qint64>(value.get<quint64>()))
        throwOutOfRange();
    integer = value.get<qint64>();
}

void detail::read(const Json& value, double& number)
{
    expectType(value.is_number());
    number = value.get<double>();
}

void detail::read(const Json& value, QString& text)
{
    text = QString::fromStdString(stringOf(value));
}

void detail::read(const Json& value, Secret& text)
{
    text = Secret(stringOf(value));
}

void detail::read(const Json& value, QUuid& id)
{
    const std::optional<QUuid> parsed = parseUuid(as<QString>(value));
    // Text that is no UUID gets the same error as a value that is no string.
    expectType(parsed.has_value());
    id = *parsed;
}

void detail::read(const Json& value, Date& date)
{
    read(value, date.seconds);
}

void detail::throwOutOfRange()
{
    throw JsonError(Tr::tr("Zahl außerhalb des gültigen Bereichs"));
}

} // namespace json

} // namespace qm
