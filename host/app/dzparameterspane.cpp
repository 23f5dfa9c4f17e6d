/*
 * Shows and edits the six transform channels of the primary selection. The constructor builds one
 * row per entry of a fixed table, and follow points those rows at the selected node's channels.
 * Edits from the spin boxes, the sliders and setChannel go through dzEditChannel, which wraps each
 * in an undo hold; a slider drag keeps an outer hold open so its many edits become one step.
 * Channel, time and selection changes come back through refresh, whose m_refreshing flag stops the
 * widgets' own signals from being taken as edits.
 */
#include "dzparameterspane.h"

#include "dzapptext.h"
#include "dzfloatproperty.h"
#include "dznode.h"
#include "dzscene.h"
#include "dzundostack.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

struct Channel
{
    const char* name;
    const char* label; // shown while no node is; a node's channels bring their own
    DzFloatProperty* (DzNode::*get)() const;
    bool rotation;
};

// Row i of the pane belongs to entry i here, in the constructor, follow and refresh alike. The
// names are also the spin boxes' object names, by which setChannel and channelValue find a row.
const Channel kChannels[] = {
    {"XTranslate", QT_TRANSLATE_NOOP("DzAppText", "X Translate"), &DzNode::getXPosControl, false},
    {"YTranslate", QT_TRANSLATE_NOOP("DzAppText", "Y Translate"), &DzNode::getYPosControl, false},
    {"ZTranslate", QT_TRANSLATE_NOOP("DzAppText", "Z Translate"), &DzNode::getZPosControl, false},
    {"XRotate", QT_TRANSLATE_NOOP("DzAppText", "X Rotate"), &DzNode::getXRotControl, true},
    {"YRotate", QT_TRANSLATE_NOOP("DzAppText", "Y Rotate"), &DzNode::getYRotControl, true},
    {"ZRotate", QT_TRANSLATE_NOOP("DzAppText", "Z Rotate"), &DzNode::getZRotControl, true},
};

// Spin boxes take any value a user could mean; sliders span what a pose usually needs.
constexpr double kTranslateLimit = 10000.0;
constexpr double kTranslateSlider = 200.0;
constexpr double kRotateLimit = 360.0;
constexpr double kRotateSlider = 180.0;
// Sliders hold whole numbers, so 12.3 units is position 123 and a translate slider runs from -2000
// to 2000.
constexpr double kSliderSteps = 10.0; // per unit

QString editCaption(const DzFloatProperty* channel)
{
    const DzElement* owner = channel->getOwner();
    return owner ? DzAppText::change().arg(owner->getName(), channel->getLabel())
                 : DzAppText::changeProperty().arg(channel->getLabel());
}

} // namespace

bool dzEditChannel(DzFloatProperty* channel, double value, bool autoKey)
{
    if (!channel)
        return false;
    DzUndoStackHold hold;
    if (autoKey || channel->isAnimated())
        channel->setValue(dzScene->getTime(), float(value));
    else
        channel->setValue(float(value));
    hold.accept(editCaption(channel));
    return true;
}

DzParametersPane::DzParametersPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Parameters"));
    auto* column = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ParametersNode"));
    m_autoKey = new QCheckBox(DzAppText::autoKey(), this);
    m_autoKey->setObjectName(QStringLiteral("AutoKey"));
    m_autoKey->setChecked(true);
    m_autoKey->setToolTip(DzAppText::everyEditKeysChannel());
    auto* keyButton = new QPushButton(DzAppText::setKey(), this);
    keyButton->setObjectName(QStringLiteral("SetKey"));
    keyButton->setToolTip(DzAppText::keySixChannelsCurrent());
    connect(keyButton, &QPushButton::clicked, this, &DzParametersPane::setKey);
    auto* top = new QHBoxLayout;
    top->addWidget(m_autoKey);
    top->addStretch(1);
    top->addWidget(keyButton);
    column->addWidget(m_title);
    column->addLayout(top);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    column->addStretch(1);
    for (const Channel& c : kChannels) {
        Row row;
        row.label = new QLabel(this);
        row.spin = new QDoubleSpinBox(this);
        row.spin->setObjectName(QLatin1String(c.name));
        row.spin->setDecimals(2);
        // With tracking on, typing 120 would make edits for 1, 12 and 120 in turn; off, only the
        // finished value is reported.
        row.spin->setKeyboardTracking(false);
        const double limit = c.rotation ? kRotateLimit : kTranslateLimit;
        row.spin->setRange(-limit, limit);
        row.spin->setSingleStep(c.rotation ? 1.0 : 0.5);
        row.slider = new QSlider(Qt::Horizontal, this);
        row.slider->setObjectName(QLatin1String(c.name) + QStringLiteral("Slider"));
        row.sliderScale = kSliderSteps;
        const double span = c.rotation ? kRotateSlider : kTranslateSlider;
        row.slider->setRange(int(-span * kSliderSteps), int(span * kSliderSteps));
        const int r = grid->rowCount();
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.spin, r, 1);
        grid->addWidget(row.slider, r, 2);
        m_rows.append(row);
    }
    grid->setColumnStretch(2, 1);

    // Connected in a second pass because the lambdas keep pointers into m_rows, and append may
    // move the elements; nothing may be added to the list after this.
    for (int i = 0; i < m_rows.size(); ++i) {
        Row* row = &m_rows[i];
        connect(row->spin, &QDoubleSpinBox::valueChanged, this, [this, row](double v) {
            // refresh sets these widgets too; without the check, moving through time would write
            // the displayed values back as edits.
            if (!m_refreshing)
                dzEditChannel(row->channel, v, autoKey());
        });
        connect(row->slider, &QSlider::sliderPressed, this, [this, row] { beginDrag(row); });
        connect(row->slider, &QSlider::sliderReleased, this, [this, row] { endDrag(row); });
        connect(row->slider, &QSlider::valueChanged, this, [this, row](int position) {
            if (!m_refreshing)
                drag(row, position);
        });
    }

    DzScene* scene = dzScene;
    connect(scene, &DzScene::primarySelectionChanged, this, &DzParametersPane::follow);
    connect(scene, &DzScene::timeChanged, this, &DzParametersPane::scheduleRefresh);
    follow(scene->getPrimarySelection());
}

DzParametersPane::~DzParametersPane() = default;

DzNode* DzParametersPane::node() const
{
    return m_node;
}

bool DzParametersPane::autoKey() const
{
    return m_autoKey->isChecked();
}

void DzParametersPane::setAutoKey(bool on)
{
    m_autoKey->setChecked(on);
}

DzParametersPane::Row* DzParametersPane::rowFor(const QString& name)
{
    for (Row& row : m_rows) {
        if (row.channel && row.spin->objectName() == name)
            return &row;
    }
    return nullptr;
}

bool DzParametersPane::setChannel(const QString& name, double value)
{
    Row* row = rowFor(name);
    if (!row)
        return false;
    const bool edited = dzEditChannel(row->channel, value, autoKey());
    // Refreshed at once rather than on a later event-loop turn, so channelValue is up to date
    // directly after the call.
    refresh();
    return edited;
}

// Reads the spin box, not the channel, so the result is rounded to two decimals: 12.3456 comes
// back as 12.35.
double DzParametersPane::channelValue(const QString& name) const
{
    for (const Row& row : m_rows) {
        if (row.channel && row.spin->objectName() == name)
            return row.spin->value();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool DzParametersPane::setKey()
{
    if (!m_node)
        return false;
    const DzTime now = dzScene->getTime();
    DzUndoStackHold hold;
    for (Row& row : m_rows) {
        // Writing back the value read at the same time turns an interpolated value into a key
        // without changing the pose at that time.
        if (row.channel)
            row.channel->setValue(now, row.channel->getValue(now));
    }
    hold.accept(DzAppText::key().arg(m_node->getName()));
    refresh();
    return true;
}

// Ends an open drag first, while m_node is still the old node that its caption names. The old
// channels are then disconnected, or their changes would go on refreshing the pane. A null node
// leaves the rows without channels, which refresh shows as disabled.
void DzParametersPane::follow(DzNode* node)
{
    // A drag does not carry over to another node.
    if (m_dragHold)
        m_dragHold->accept(DzAppText::changeProperty().arg(m_node ? m_node->getName() : QString()));
    m_dragHold.reset();
    for (Row& row : m_rows) {
        if (row.channel)
            disconnect(row.channel, nullptr, this, nullptr);
        row.channel = nullptr;
    }
    m_node = node;
    if (node) {
        for (int i = 0; i < m_rows.size(); ++i) {
            DzFloatProperty* channel = (node->*kChannels[i].get)();
            m_rows[i].channel = channel;
            connect(channel, &DzFloatProperty::currentValueChanged, this,
                    &DzParametersPane::scheduleRefresh);
        }
    }
    refresh();
}

// Signals that arrive while a refresh is queued add nothing; the zero timer runs it once control
// is back in the event loop.
void DzParametersPane::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &DzParametersPane::refresh);
}

void DzParametersPane::refresh()
{
    m_refreshPending = false;
    m_refreshing = true;
    m_title->setText(m_node ? m_node->getLabel() : DzAppText::nothingSelected());
    const DzTime now = dzScene->getTime();
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        DzFloatProperty* channel = row.channel;
        row.label->setEnabled(channel);
        row.spin->setEnabled(channel);
        row.slider->setEnabled(channel);
        if (!channel) {
            row.label->setText(DzAppText::tableText(kChannels[i].label));
            row.spin->setValue(0.0);
            row.slider->setValue(0);
            continue;
        }
        row.label->setText(channel->getLabel());
        QFont font = row.label->font();
        font.setBold(channel->hasKeyAt(now));
        row.label->setFont(font);
        if (channel->isClamped())
            row.spin->setRange(channel->getMinValue(), channel->getMaxValue());
        const double v = channel->getValue(now);
        row.spin->setValue(v);
        // The slider the user holds stays where the pointer put it.
        if (!row.slider->isSliderDown())
            row.slider->setValue(int(std::lround(v * row.sliderScale)));
    }
    m_refreshing = false;
}

void DzParametersPane::beginDrag(Row* row)
{
    // While this hold is open, the holds dzEditChannel makes on every movement join it instead of
    // forming steps of their own.
    if (row->channel && !m_dragHold)
        m_dragHold = std::make_unique<DzUndoStackHold>();
}

void DzParametersPane::drag(Row* row, int position)
{
    // sliderScale is a double, so position 123 gives 12.3. Wheel and keyboard moves come without a
    // press, so each is an undo step of its own.
    dzEditChannel(row->channel, position / row->sliderScale, autoKey());
}

void DzParametersPane::endDrag(Row* row)
{
    // No hold remains when the selection changed during the drag, as follow has already closed it.
    if (!m_dragHold)
        return;
    m_dragHold->accept(row->channel ? editCaption(row->channel) : QString());
    m_dragHold.reset();
}
