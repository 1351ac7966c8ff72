#pragma once

#include <QString>

// The classic BASIC text helpers. Comparisons are case-sensitive; positions and field numbers
// count from 1.
namespace Text {

// Drops white space at both ends: spaces, tabs, line ends and the other Unicode spaces.
QString trim(const QString& text);
QStringView trim(QStringView text);

// The value of the number the text starts with, after any spaces and tabs; 0 when it starts with
// none. Decimal ("-1.5e3", ".5") or a prefixed "&h" hex, "&o" octal or "&b" binary number;
// reading stops at the first character that cannot continue it ("1,024" gives 1).
double val(const QString& text);

QString str(qint64 value);

// How a Double becomes an Int32 wherever one is needed: truncated toward zero, clamped to the
// Int32 range; NaN gives 0.
qint32 toInt32(double value);

// Whether the whole text, apart from white space at its ends, is one decimal number: an optional
// sign, digits with an optional fraction, an optional exponent.
bool isNumeric(const QString& text);

// An empty text has no fields; with an empty separator a non-empty text is one field.
int countFields(const QString& text, const QString& separator);
// Field n counted from 1; an empty text for a field that does not exist.
QString nthField(const QString& text, const QString& separator, int n);

// Every occurrence, left to right without overlap; an empty find leaves the text as it is.
QString replaceAll(const QString& text, const QString& find, const QString& with);

// The position of the first occurrence counted from 1, or 0. An empty find is found nowhere, so a
// test such as "contains no '.'" never passes by accident.
int inStr(const QString& text, const QString& find);

// The text as one line: line ends, tabs and every other control character become spaces.
QString singleLine(const QString& text);

// The line end written to text files.
QString endOfLine();

} // namespace Text
