#pragma once

#include <QList>
#include <QSlider>

// A horizontal frame slider that marks frames (the keys of the selected node) as small ticks
// along its groove, where the handle would stand at each of those frames.
class DzKeySlider : public QSlider
{
    Q_OBJECT
public:
    explicit DzKeySlider(QWidget* parent = nullptr);

    // Frames outside the slider's range are kept but not drawn.
    void setMarks(const QList<int>& frames);
    QList<int> marks() const { return m_marks; }
    // The x pixel at which the handle's centre stands at frame (frames outside the range give
    // the nearer end).
    int markX(int frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_marks;
};
