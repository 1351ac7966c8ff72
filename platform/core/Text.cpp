#include "platform/core/Text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isAsciiDigit(QChar c, int base = 10)
{
    const char16_t u = c.unicode();
    if (base == 16)
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    return u >= '0' && u < '0' + base;
}

qsizetype digitsFrom(QStringView text, qsizetype at, int base = 10)
{
    qsizetype end = at;
    while (end < text.size() && isAsciiDigit(text[end], base))
        ++end;
    return end - at;
}

// The length of the decimal number at the start of `text` (sign, digits with at most one point,
// exponent), 0 when there is none. ASCII digits only: a digit of another script is not part of a
// number here. Scanned by hand: start-up reads its settings through here, and a regular expression
// engine costs memory and time the rest of the run never needs.
qsizetype decimalNumberLength(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        ++at;
    const qsizetype whole = digitsFrom(text, at);
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        fraction = digitsFrom(text, at + 1);
        if (whole > 0 || fraction > 0)
            at += 1 + fraction;
    }
    if (whole == 0 && fraction == 0)
        return 0;
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        qsizetype exponent = at + 1;
        if (exponent < text.size() &&
            (text[exponent] == QLatin1Char('+') || text[exponent] == QLatin1Char('-')))
            ++exponent;
        if (const qsizetype digits = digitsFrom(text, exponent))
            at = exponent + digits;
    }
    return at;
}

double prefixedValue(QStringView digits, int base)
{
    // Summed as a double, so that no number of digits can overflow.
    double value = 0;
    for (const QChar digit : digits)
        value = value * base + QStringLiteral("0123456789abcdef").indexOf(digit.toLower());
    return value;
}

} // namespace

namespace Text {

QString trim(const QString& text)
{
    return text.trimmed();
}

QStringView trim(QStringView text)
{
    return text.trimmed();
}

double val(const QString& text)
{
    QStringView rest(text);
    while (!rest.isEmpty() && (rest.front() == QLatin1Char(' ') || rest.front() == QLatin1Char('\t')))
        rest = rest.mid(1);
    // "&h1F", "&o17", "&b101": hexadecimal, octal and binary.
    if (rest.size() > 2 && rest.front() == QLatin1Char('&')) {
        const QChar kind = rest[1].toLower();
        const int base = kind == QLatin1Char('h')   ? 16
                         : kind == QLatin1Char('o') ? 8
                         : kind == QLatin1Char('b') ? 2
                                                    : 0;
        const qsizetype digits = base ? digitsFrom(rest, 2, base) : 0;
        return digits ? prefixedValue(rest.mid(2, digits), base) : 0;
    }
    const qsizetype length = decimalNumberLength(rest);
    return length ? QLocale::c().toDouble(rest.left(length)) : 0;
}

QString str(qint64 value)
{
    return QString::number(value);
}

qint32 toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::trunc(std::clamp(value, lowest, highest)));
}

bool isNumeric(const QString& text)
{
    const QStringView number = trim(QStringView(text));
    return !number.isEmpty() && decimalNumberLength(number) == number.size();
}

int countFields(const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    int fields = 1;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + separator.size()))
        ++fields;
    return fields;
}

QString nthField(const QString& text, const QString& separator, int n)
{
    if (text.isEmpty() || n < 1)
        return {};
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString replaceAll(const QString& text, const QString& find, const QString& with)
{
    // QString::replace would put `with` between every character for an empty find.
    if (find.isEmpty())
        return text;
    return QString(text).replace(find, with);
}

int inStr(const QString& text, const QString& find)
{
    if (find.isEmpty())
        return 0;
    return static_cast<int>(text.indexOf(find)) + 1;
}

QString singleLine(const QString& text)
{
    const auto breaksTheLine = [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    // Most texts are one line already, and are given back without a copy.
    const auto first = std::find_if(text.cbegin(), text.cend(), breaksTheLine);
    if (first == text.cend())
        return text;
    QString line = text;
    std::replace_if(line.begin() + (first - text.cbegin()), line.end(), breaksTheLine, QLatin1Char(' '));
    return line;
}

QString endOfLine()
{
    return QStringLiteral("\n");
}

} // namespace Text
