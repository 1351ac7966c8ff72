/*
 * Table tests for the Text helpers: reading a number from the start of a string, checking that a
 * whole string is a number, trimming white space, splitting by field number, converting doubles to
 * 32-bit integers, formatting integers, finding and replacing substrings, and flattening text onto
 * one line. Each _data slot lists rows of input and expected output, and its namesake runs the
 * helper once per row. Positions and field numbers count from 1, with 0 for none.
 */
#include "platform/core/Text.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void val_data();
    void val();
    void trim_data();
    void trim();
    void isNumeric_data();
    void isNumeric();
    void fields_data();
    void fields();
    void toInt32_data();
    void toInt32();
    void str();
    void inStr_data();
    void inStr();
    void replaceAll_data();
    void replaceAll();
    void singleLine_data();
    void singleLine();
};

// val reads the longest number at the start of the text after spaces and tabs, and gives 0 when
// there is none: "12abc" gives 12, and "1,024" stops at the comma and gives 1.
void TestText::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "100" << 100.0;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("thousands comma") << "1,024" << 1.0;
    QTest::newRow("one point zero") << "1.0" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("leading space") << " 7" << 7.0;
    QTest::newRow("leading tab") << "\t-2" << -2.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("bare fraction") << ".5" << 0.5;
    QTest::newRow("exponent") << "-2.5e-3x" << -0.0025;
    // An e with no digits after it is not part of the number, so "4e" gives 4 and "1e+" gives 1.
    QTest::newRow("exponent without digits") << "4e" << 4.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("space after sign") << "- 1" << 0.0;
    // A line end is not skipped as a space or tab is, so the 5 after it is never reached.
    QTest::newRow("line end first") << "\n5" << 0.0;
    QTest::newRow("version without dots") << "103" << 103.0;
    // &h, &o and &B take hexadecimal, octal and binary digits in either letter case, stopping at
    // the first digit outside the base: "&B1012" reads 101 and gives 5, and "&o78" reads 7.
    QTest::newRow("hex") << "&hFf" << 255.0;
    QTest::newRow("octal") << "&o17" << 15.0;
    QTest::newRow("binary") << "&B1012" << 5.0;
    // A prefix with no valid digit after it gives 0, as does a prefix alone.
    QTest::newRow("prefix without digits") << "&hg" << 0.0;
    // Only ASCII digits count as digits.
    QTest::newRow("arabic-indic digit") << "\u0661" << 0.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("signed fraction with exponent") << "+.5e2" << 50.0;
    QTest::newRow("exponent sign without digits") << "1e+" << 1.0;
    // Only one point is taken: "1.2.3" stops at the second and gives 1.2.
    QTest::newRow("second point") << "1.2.3" << 1.2;
    QTest::newRow("prefix alone") << "&o" << 0.0;
    QTest::newRow("octal stops at 8") << "&o78" << 7.0;
}

void TestText::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE on doubles allows for rounding, so -0.0025 matches without an exact binary value.
    QCOMPARE(Text::val(text), value);
}

// trim removes white space at both ends, Unicode spaces included, and keeps spaces inside the
// text.
void TestText::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces") << "  1 "
                            << "1";
    QTest::newRow("tabs and line ends") << "\t1\r\n"
                                        << "1";
    QTest::newRow("inner space kept") << " a b "
                                      << "a b";
    QTest::newRow("unicode spaces") << "\u00A0x\u2003"
                                    << "x";
    QTest::newRow("white only") << " \t\n"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestText::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(Text::trim(text), trimmed);
}

// isNumeric is stricter than val: apart from spaces at either end, the whole text must be one
// decimal number, so "12abc", "1,024", "1 2" and "&h10" fail although val reads a value from each.
void TestText::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("integer") << "100" << true;
    QTest::newRow("negative fraction") << "-3.5" << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("surrounding spaces") << " 42 " << true;
    QTest::newRow("bare fraction") << ".5" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces only") << "  " << false;
    QTest::newRow("trailing letters") << "12abc" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("comma") << "1,024" << false;
    QTest::newRow("inner space") << "1 2" << false;
    // An exponent needs digits after it, and a sign or point alone is no number.
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("hex") << "&h10" << false;
    // A point with no digits after it still counts, as it does in val.
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("signed exponent") << "1e+5" << true;
    QTest::newRow("sign alone") << "+" << false;
    QTest::newRow("arabic-indic digit") << "\u0661" << false;
}

void TestText::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(Text::isNumeric(text), numeric);
}

// Fields are the parts between separators, counted from 1; n separators make n + 1 fields, so ","
// gives two empty fields and ",a,,b," gives five.
void TestText::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("fields");
    // Empty text has no fields at all, unlike ",", which has two.
    QTest::newRow("empty text") << ""
                                << "," << QStringList();
    QTest::newRow("one field") << "a@x.org"
                               << "," << QStringList{"a@x.org"};
    QTest::newRow("counted by comma") << "a, b, c"
                                      << "," << QStringList{"a", " b", " c"};
    QTest::newRow("taken by comma space") << "a, b, c"
                                          << ", " << QStringList{"a", "b", "c"};
    QTest::newRow("comma space absent") << "a,b"
                                        << ", " << QStringList{"a,b"};
    QTest::newRow("empty fields") << ",a,,b,"
                                  << "," << QStringList{"", "a", "", "b", ""};
    QTest::newRow("separator only") << ","
                                    << "," << QStringList{"", ""};
    // Matches do not overlap: "aaa" split on "aa" gives "" and then "a".
    QTest::newRow("no overlap") << "aaa"
                                << "aa" << QStringList{"", "a"};
    QTest::newRow("case-sensitive") << "aXbxc"
                                    << "x" << QStringList{"aXb", "c"};
    // An empty separator splits nothing, so the whole text is one field.
    QTest::newRow("empty separator") << "a,b"
                                     << "" << QStringList{"a,b"};
}

// countFields must agree with the row, each field from 1 to the count must match, and 0, -1 and
// one past the count give an empty string.
void TestText::fields()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, fields);
    QCOMPARE(Text::countFields(text, separator), fields.size());
    for (int n = 1; n <= fields.size(); ++n)
        QCOMPARE(Text::nthField(text, separator, n), fields.at(n - 1));
    QCOMPARE(Text::nthField(text, separator, 0), QString());
    QCOMPARE(Text::nthField(text, separator, -1), QString());
    QCOMPARE(Text::nthField(text, separator, fields.size() + 1), QString());
}

// toInt32 drops the fraction toward zero, so 140.5 gives 140 and -140.5 gives -140, and clamps to
// the qint32 range: 3e9, 2147483647.5 and infinity give the highest value, -3e9 and minus infinity
// the lowest, and NaN gives 0.
void TestText::toInt32_data()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    QTest::addColumn<double>("value");
    QTest::addColumn<qint32>("result");
    QTest::newRow("half pixel") << 140.5 << 140;
    QTest::newRow("negative half pixel") << -140.5 << -140;
    QTest::newRow("just under one") << 0.999 << 0;
    QTest::newRow("whole") << 200.0 << 200;
    QTest::newRow("above range") << 3e9 << highest;
    QTest::newRow("below range") << -3e9 << lowest;
    QTest::newRow("fraction above highest") << 2147483647.5 << highest;
    QTest::newRow("infinity") << infinity << highest;
    QTest::newRow("minus infinity") << -infinity << lowest;
    QTest::newRow("nan") << std::nan("") << 0;
}

void TestText::toInt32()
{
    QFETCH(double, value);
    QFETCH(qint32, result);
    QCOMPARE(Text::toInt32(value), result);
}

// str prints integers in plain decimal down to the lowest qint64, and val reads its output back as
// the same value.
void TestText::str()
{
    QCOMPARE(Text::str(0), QStringLiteral("0"));
    QCOMPARE(Text::str(-480), QStringLiteral("-480"));
    QCOMPARE(Text::str(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
    QCOMPARE(Text::val(Text::str(1920)), 1920.0);
}

// inStr gives the 1-based position of the first match, case-sensitive, and 0 when there is none,
// including for an empty find or empty text.
void TestText::inStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("position");
    QTest::newRow("first character") << "abc"
                                     << "a" << 1;
    QTest::newRow("point") << "100.0"
                           << "." << 4;
    QTest::newRow("first of two") << "a,b,c"
                                  << "," << 2;
    QTest::newRow("absent") << "1024"
                            << "," << 0;
    QTest::newRow("case-sensitive") << "ABC"
                                    << "b" << 0;
    QTest::newRow("empty find") << "abc"
                                << "" << 0;
    QTest::newRow("empty text") << ""
                                << "a" << 0;
}

void TestText::inStr()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(int, position);
    QCOMPARE(Text::inStr(text, find), position);
}

// replaceAll swaps each non-overlapping match from the left, case-sensitive; "aaa" with "aa" to
// "b" gives "ba", as the last "a" is too short for a second match, and an empty find leaves the
// text unchanged.
void TestText::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("result");
    QTest::newRow("dots of a version") << "1.0.2"
                                       << "."
                                       << ""
                                       << "102";
    QTest::newRow("spaces of an address") << " a @x. org "
                                          << " "
                                          << ""
                                          << "a@x.org";
    QTest::newRow("case-sensitive") << "aA"
                                    << "a"
                                    << "x"
                                    << "xA";
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    QTest::newRow("empty find") << "abc"
                                << ""
                                << "x"
                                << "abc";
    // The replacement is not searched again, so a find that occurs inside it does not repeat.
    QTest::newRow("longer replacement") << "a,b"
                                        << ","
                                        << ", "
                                        << "a, b";
}

void TestText::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(QString, result);
    QCOMPARE(Text::replaceAll(text, find, with), result);
}

// singleLine turns each line end, tab and control character into one space and leaves other
// characters, non-breaking space included, as they are.
void TestText::singleLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("one line already") << "ann@example.org"
                                      << "ann@example.org";
    // \r\n is two characters and becomes two spaces, so the text gives "a  b c " with a space at
    // the end.
    QTest::newRow("line ends and tabs") << "a\r\nb\tc\n"
                                        << "a  b c ";
    QTest::newRow("Unicode's line and paragraph ends") << "a\u2028b\u2029c"
                                                       << "a b c";
    // The literal is split so that b is not read as a hex digit of the escape before it; each of
    // the three control characters becomes its own space, two between a and b and one at the end.
    QTest::newRow("other control characters") << QStringLiteral("a\x7f\x01"
                                                                "b\u0085")
                                              << "a  b ";
    QTest::newRow("other white space stays") << "a\u00a0b"
                                             << "a\u00a0b";
}

void TestText::singleLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(Text::singleLine(text), line);
}

QTEST_GUILESS_MAIN(TestText)
#include "TestText.moc"
