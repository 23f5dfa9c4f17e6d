#pragma once

#include <QObject>

// Announces renders: renderStarting() before the first frame, renderFinished(succeeded) after
// the last. Whoever renders brackets the work with beginRender / endRender.
class DzRenderMgr : public QObject
{
    Q_OBJECT
public:
    explicit DzRenderMgr(QObject* parent = nullptr);

    bool isRendering() const { return m_rendering; }
    // Marks a render as running and emits renderStarting(); false, emitting nothing, while one
    // already runs.
    bool beginRender();
    // Ends the running render and emits renderFinished(succeeded); without one, does nothing.
    void endRender(bool succeeded);

signals:
    void renderStarting();
    void renderFinished(bool succeeded);

private:
    bool m_rendering = false;
};
