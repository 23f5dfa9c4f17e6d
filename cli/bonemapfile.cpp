/*
 * Reads a JSON object into an MvBoneMap and lets boneMapProblem judge the entries. Each failing
 * step writes its sentence to *error and returns false. *map is assigned only after the last
 * check, so on failure the caller's map is left as it was.
 */
#include "bonemapfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

bool readBoneMapFile(const std::string& path, MvBoneMap* map, std::string* error)
{
    const QString name = QString::fromStdString(path);
    if (QFileInfo(name).isDir()) {
        *error = "the map " + path + " is a folder";
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read the map " + path + ": " + file.errorString().toStdString();
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = "the map " + path + " is not JSON: " + parse.errorString().toStdString() +
                 " at byte " + std::to_string(parse.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = "the map " + path + " is not a JSON object from joint names to bone names";
        return false;
    }
    MvBoneMap m;
    m.name = path;
    // QJsonObject keeps its keys sorted, so the entries come in key order and not in the order of
    // the file.
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A null joint gets no entry at all, so bindBoneMap will not report it as missing either.
        if (it.value().isNull())
            continue;
        if (!it.value().isString()) {
            *error = "the map " + path + " gives " + it.key().toStdString() +
                     " something other than a bone name or null";
            return false;
        }
        m.entries.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    }
    // An empty object gets this far and is refused here, since nothing in it drives the hip.
    const std::string why = boneMapProblem(m);
    if (!why.empty()) {
        *error = "the map " + path + ": " + why;
        return false;
    }
    *map = std::move(m);
    return true;
}
