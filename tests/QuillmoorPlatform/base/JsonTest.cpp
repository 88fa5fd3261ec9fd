/*
 * Tests the way from text to typed values and back. Parsing must refuse damaged or excessive
 * input, conversion must refuse any value that would change on the way, and writing must give one
 * fixed form that reads back equal.
 */
#include "QuillmoorPlatform/base/Json.h"

#include "tests/support/Support.h"

namespace qm::test {
namespace {

// Parses and converts in one step, so an expected JsonError may come from either.
template <typename T>
T read(QByteArrayView text)
{
    return json::as<T>(json::parse(text));
}

TEST(JsonTest, RefusesWhatIsNotOneSoundValue)
{
    // A parser that recurses without a limit would run out of stack on 100,000 nested lists.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    // The explicit length of 4 keeps the null byte and the x in the text. Taken as a C string it
    // would end after the braces and look valid.
    for (const QByteArray& text : QByteArrayList{"", "{", "{} x", "1e999", "\"\xff\"", QByteArray("{}\0x", 4), deep})
        EXPECT_THROW(json::parse(text), JsonError) << text.left(20).constData();

    // The same brackets inside a string are no nesting. The escaped quote adds one character,
    // which makes 200,001.
    EXPECT_EQ(read<QString>("\"\\\"" + deep + '"').size(), deep.size() + 1);
}

TEST(JsonTest, ConvertsNothingButWholeNumbers)
{
    // The parser reads an integer beyond the range as a double, and the one just below the lowest is the lowest.
    for (const char* text : {"1.5", "1e-300", "9223372036854775808.0", "-9.3e18", "-9223372036854775809"})
        EXPECT_THROW(read<qint64>(text), JsonError) << text;
    EXPECT_THROW(read<quint32>("4294967296.0"), JsonError);
    EXPECT_EQ(read<qint64>("22.0"), 22);
    EXPECT_EQ(read<qint64>("-0.0"), 0);
    EXPECT_EQ(read<qint64>("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // Doubles just above the lowest value lie 1024 apart, so this is its nearest neighbour and
    // must convert without rounding.
    EXPECT_EQ(read<qint64>("-9223372036854774784.0"), std::numeric_limits<qint64>::min() + 1024);
    EXPECT_EQ(read<quint32>("4.294967295e9"), 4'294'967'295U);
    EXPECT_THROW(read<qint64>("true"), JsonError);
    EXPECT_THROW(read<qint64>("9223372036854775808"), JsonError);
    EXPECT_THROW(read<quint32>("-1"), JsonError);
    EXPECT_THROW(read<bool>("1"), JsonError);
    EXPECT_THROW(read<QStringList>(R"(["a",1])"), JsonError);
    EXPECT_THROW(read<QStringList>(R"("a")"), JsonError);
    EXPECT_THROW(read<QUuid>(R"("nonsense")"), JsonError);
    EXPECT_THROW(json::optionalField<int>(json::parse(R"({"a":"1"})"), "a"), JsonError);
    EXPECT_THROW(json::optionalField<int>(json::parse("[]"), "a"), JsonError);
    EXPECT_EQ(read<double>("14"), 14);
}

TEST(JsonTest, WritesCanonicallyAndReadsBackExactly)
{
    const Date date{812'345'678.123'456'7};
    Json value;
    value["ids"] = QList<QUuid>{QUuid("{0a1b2c3d-0000-4000-8000-00000000abcd}")};
    value["a"] = QString("Büro");
    // Keys come out in alphabetical order although "ids" was set first, and the identifier is
    // written in capitals without braces.
    EXPECT_EQ(json::dump(value), R"({"a":"Büro","ids":["0A1B2C3D-0000-4000-8000-00000000ABCD"]})");
    EXPECT_EQ(read<Date>(json::dump(date)), date);
}

} // namespace
} // namespace qm::test
