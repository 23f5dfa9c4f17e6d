#pragma once

#include "dzproperty.h"

// A property with a numeric value, optional limits and an axis of interest.
class DzNumericProperty : public DzProperty
{
    Q_OBJECT
public:
    // Which axis a transform channel drives; 0 for anything that is not an axis channel.
    enum XYZInterest { NO_INTEREST = 0, X_INTEREST = 1, Y_INTEREST = 2, Z_INTEREST = 3 };

    explicit DzNumericProperty(const QString& name, bool canAnimate = true);
    ~DzNumericProperty() override;

    // When clamped, every value written (now or as a key) is brought into [min, max].
    bool isClamped() const { return m_clamped; }
    void setIsClamped(bool clamped) { m_clamped = clamped; }
    double getMinValue() const { return m_min; }
    double getMaxValue() const { return m_max; }
    // Sets both limits; min > max swaps them.
    void setMinMax(double min, double max);

    int getXYZInterest() const { return m_interest; }
    void setXYZInterest(int interest) { m_interest = interest; }

    // The value now (at the scene time) as a double.
    virtual double getDoubleValue() const = 0;
    virtual double getDoubleValue(DzTime t) const = 0;

protected:
    // v clamped when clamping is on, else v.
    double constrain(double v) const;

private:
    double m_min = -1.0e6;
    double m_max = 1.0e6;
    int m_interest = NO_INTEREST;
    bool m_clamped = false;
};
