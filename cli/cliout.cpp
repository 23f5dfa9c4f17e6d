#include "cliout.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>

int usageError(const std::string& message)
{
    std::fprintf(stderr, "vivclip: %s\nTry 'vivclip --help'.\n", message.c_str());
    return kExitUsage;
}

int failed(const std::string& reason)
{
    std::fputs("{\"ok\": false}\n", stdout);
    std::fprintf(stderr, "vivclip: %s\n", reason.c_str());
    return kExitFailed;
}

std::string jsonString(const std::string& s)
{
    // Text that is not UTF-8 (a path or a name in an older file's Latin-1) is taken as Latin-1,
    // so the output is valid UTF-8 whatever the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    if (utf8.hasError())
        text = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[...]" around the one string.
    return std::string(array.constData() + 1, static_cast<size_t>(array.size() - 2));
}

std::string jsonFloat(float v)
{
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string jsonNumber(double v, int digits)
{
    if (!std::isfinite(v))
        return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}
