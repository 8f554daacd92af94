#pragma once
// A dialog of labelled number fields, each with its range: OK refuses a value that is not a
// number within its range with a message and puts the focus on its field. It opens with the
// first field's text selected; Tab goes through the fields in order, then the buttons.
#include <QDialog>
#include <vector>

class QDialogButtonBox;
class QFormLayout;
class QLineEdit;

namespace velda {

class NumberFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit NumberFormDialog(const QString& title, QWidget* parent = nullptr);
    /// Adds a field; its number is its index.
    int addField(const QString& label, double value, double min, double max);
    double value(int field) const { return m_values[size_t(field)]; }
    QLineEdit* field(int i) const { return m_fields[size_t(i)].edit; }

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Field {
        QLineEdit* edit;
        double min, max;
    };
    QFormLayout* m_form;
    QDialogButtonBox* m_buttons;
    std::vector<Field> m_fields;
    std::vector<double> m_values;
};

}  // namespace velda
