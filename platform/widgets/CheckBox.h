#pragma once

#include <QCheckBox>

// A check box that raises Action whenever its value changes, by a click or by code.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent);

    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

signals:
    void opened();
    void action();
};
