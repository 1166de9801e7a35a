#pragma once

#include "common_functionality_framework/form_fields/app_form_auto_validate_mode.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class AppFormField;

// A container of named input fields that validates them together. The fields
// inside it (at any depth) register under their names when they start and
// leave when they end; the form keeps them in registration order.
//
// This one class is both the form and its state: a screen keeps a pointer to
// it to call validate/submit/fieldsValues.
class AppForm : public QWidget
{
    Q_OBJECT

public:
    explicit AppForm(AppFormAutoValidateMode autoValidateMode = AppFormAutoValidateMode::disabled,
        QWidget *parent = nullptr);
    ~AppForm() override;

    // The content of the form (laid out to fill it); the form takes ownership.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

    // The nearest form enclosing the widget, or none.
    static AppForm *of(const QWidget *widget);

    AppFormAutoValidateMode formAutoValidateMode() const { return m_autoValidateMode; }

    // A second field under the same name replaces the first (with a warning).
    void registerField(AppFormField *state, const QString &name);
    void inRegisterField(const QString &name);

    // Validates every field in registration order, all of them even after a
    // failure, so each shows its own error; true when all are valid.
    bool validate();
    // What a screen calls when the user sends the form.
    bool submit();
    // Called by a field after each of its changes.
    void onChange();
    // Clears the after-submit flag; errors shown stay until the next validation.
    void resetAutoValidateState();
    bool isAfterSubmit() const { return m_afterSubmit; }

    // Name -> current value: the text of a text field, the item of a drop-down
    // (an invalid QVariant when none is chosen).
    QVariantMap fieldsValues() const;
    QStringList fieldNames() const;

private:
    QList<QPair<QString, QPointer<AppFormField>>> m_fields;
    AppFormAutoValidateMode m_autoValidateMode;
    bool m_afterSubmit = false;
    QWidget *m_child = nullptr;
};
