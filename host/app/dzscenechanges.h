#pragma once

#include <QObject>

class DzNode;

// Whether the scene changed since it was opened, saved or made new: nodes added or removed, a
// node's transform channels (values or keys), origin, hiding or children changed, the play or
// animation range or the time step changed. Moving the time or the selection is no change, nor
// is a plug-in adding or replacing its scene data items (its bookkeeping after every load and
// clear). Other changes a plug-in makes count like the user's own (a timeline writing keys as the
// time moves to frames is a change to the scene).
class DzSceneChanges : public QObject
{
    Q_OBJECT
public:
    explicit DzSceneChanges(QObject* parent = nullptr);

    bool isModified() const { return m_modified; }
    // The scene as it is now is the one on disk (or a new one).
    void setClean();

signals:
    void modifiedChanged(bool modified);

private:
    void changed();
    void watch(DzNode* node);

    bool m_modified = false;
};
