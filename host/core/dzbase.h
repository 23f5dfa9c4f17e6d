#pragma once

#include <QObject>
#include <QString>

class DzOutFile;
class DzInFile;

// Root of every host object: a QObject with a name, run-time kind tests and the persistence hooks
// the scene file calls.
//
// Loading order, for every object read from a scene file: checkSection once per stored section
// (before the open scene is touched), then loadSection once per stored section (in file order),
// setPointer once per resolved object pointer, then finishLoad on every object, then
// loadComplete on every object.
class DzBase : public QObject
{
    Q_OBJECT
public:
    explicit DzBase(QObject* parent = nullptr);
    ~DzBase() override;

    // The object name.
    QString getName() const;
    void setName(const QString& name);

    // QObject::inherits: true when this is of the named class or derives from it.
    bool iskindof(const char* className) const;
    // this when it is of the named kind, else nullptr.
    DzBase* assertCast(const char* className);

    // Writes this object's own sections. The base writes nothing.
    virtual void save(DzOutFile* out);
    // Reads one stored section; the base ignores ids it does not know.
    virtual void loadSection(DzInFile* in, int sectionId);
    // Checks one stored section of a data object before the file replaces the open scene, so a
    // section whose values do not add up refuses the whole file instead of being half read. The
    // file is positioned at the section's start; pointers read here reach no setPointer. False,
    // with a short phrase in *why, refuses the file. The base accepts every section.
    virtual bool checkSection(DzInFile* in, int sectionId, QString* why);
    // A pointer read in section sectionId (the pointerId-th of that section) was resolved to
    // object (null when it could not be). The base ignores it.
    virtual void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object);
    // Called after every object's sections and pointers were read.
    virtual void finishLoad();
    // Completion hook, called after finishLoad of every object of the file.
    virtual void loadComplete(DzInFile* in);
};
