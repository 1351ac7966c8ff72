#include "platform/core/Text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// ASCII digits only: a digit of another script is not part of a number here.
constexpr QLatin1String decimalNumber("[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?");

double prefixedValue(const QString& digits, int base)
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
    static const QRegularExpression leading(
        QStringLiteral("^[ \\t]*(?:&([hH][0-9a-fA-F]+|[oO][0-7]+|[bB][01]+)|(%1))").arg(decimalNumber));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    const QString prefixed = match.captured(1);
    if (prefixed.isEmpty())
        return QLocale::c().toDouble(match.capturedView(2));
    const QChar kind = prefixed.front().toLower();
    const int base = kind == QLatin1Char('h') ? 16 : kind == QLatin1Char('o') ? 8 : 2;
    return prefixedValue(prefixed.mid(1), base);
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
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QString(decimalNumber)));
    return whole.match(trim(text)).hasMatch();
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

QString endOfLine()
{
    return QStringLiteral("\n");
}

} // namespace Text
