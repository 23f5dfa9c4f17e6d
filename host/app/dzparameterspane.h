#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class DzFloatProperty;
class DzNode;
class DzUndoStackHold;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;

// Posing by hand: one edit of a channel, as the Parameters dock makes it. With autoKey on, or
// when the channel already has keys, the value becomes a key at the current scene time;
// otherwise it becomes the channel's untimed value. The edit is one undo step named
// "Change NODE LABEL" (inside an open hold it joins that hold's step). False for a null channel.
bool dzEditChannel(DzFloatProperty* channel, double value, bool autoKey);

// The "Parameters" dock's contents: the primary selection's translate X/Y/Z and rotate X/Y/Z
// channels, each with its label, a spin box and a slider, and "Auto key" (on by default). A
// channel with a key at the current time shows its label in bold.
//
// Typing a value (or stepping the spin box) is one edit; a slider drag is one edit from press to
// release, however far it goes. The pane follows the selection, the time and every change of the
// shown channels, whoever makes it, refreshing once per event-loop turn. Its object name is
// "Parameters"; its slots are what scripts call.
class DzParametersPane : public QWidget
{
    Q_OBJECT
public:
    explicit DzParametersPane(QWidget* parent = nullptr);
    ~DzParametersPane() override;

    // The node shown (the primary selection), or null.
    DzNode* node() const;

public slots:
    bool autoKey() const;
    void setAutoKey(bool on);
    // Edits the shown node's channel named name ("XRotate", "YTranslate", ...) as typing the
    // value would. False when no node is shown or it has no such channel among the six.
    bool setChannel(const QString& name, double value);
    // The value the pane shows for the channel; NaN when there is none.
    double channelValue(const QString& name) const;
    // "Set Key": keys the six channels at the current time with the values they have there, as
    // one undo step "Key NODE". False when no node is shown.
    bool setKey();

private:
    struct Row
    {
        QPointer<DzFloatProperty> channel;
        QLabel* label;
        QDoubleSpinBox* spin;
        QSlider* slider;
        double sliderScale; // slider steps per channel unit
    };
    void follow(DzNode* node);
    void scheduleRefresh();
    void refresh();
    void beginDrag(Row* row);
    void drag(Row* row, int position);
    void endDrag(Row* row);
    Row* rowFor(const QString& name);

    QLabel* m_title;
    QCheckBox* m_autoKey;
    QList<Row> m_rows;
    QPointer<DzNode> m_node;
    std::unique_ptr<DzUndoStackHold> m_dragHold;
    bool m_refreshPending = false;
    bool m_refreshing = false;
};
