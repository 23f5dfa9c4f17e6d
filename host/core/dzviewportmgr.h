#pragma once

#include <QObject>

// The viewports of the main window. A manipulation brackets a burst of interactive changes
// (a drag over a pad, a handle being pulled) so the viewports can redraw cheaply meanwhile.
// Manipulations nest; the viewports redraw fully after the outermost one ends.
class DzViewportMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzViewportMgr(QObject* parent = nullptr);

    void startManipulation();
    // Without an open manipulation, does nothing.
    void endManipulation();
    bool isManipulating() const { return m_depth > 0; }

signals:
    // The outermost start and end.
    void manipulationStarted();
    void manipulationFinished();
    // The viewports should redraw.
    void updateRequested();

public slots:
    void update() { emit updateRequested(); }

private:
    int m_depth = 0;
};
