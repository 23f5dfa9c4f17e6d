#pragma once
// GoogleTest prints a QString (and so a QStringList) as its text, not as a list of code units.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
