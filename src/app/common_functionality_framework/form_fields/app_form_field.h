#pragma once

#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_form_auto_validate_mode.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

// The base of the form's fields (and of their state): a name, the enclosing
// form found when the field starts, the valid flag and the error text.
//
// A field starts when it is first polished (just before it is first shown):
// by then it sits in its place in the screen and its options are set. It
// registers with the enclosing form then, and leaves it when it is destroyed.
class AppFormField : public QWidget
{
    Q_OBJECT

public:
    ~AppFormField() override;

    QString name() const { return m_name; }
    // The enclosing form, or none outside any form (or before the start).
    AppForm *ancestorFormParentState() const { return m_form; }

    // Sets the valid flag and the error text from the validator; redraws.
    virtual bool validate() = 0;
    // The field's current value, for AppForm::fieldsValues.
    virtual QVariant value() const = 0;

    bool isValid() const { return m_valid; }
    std::optional<QString> errorText() const { return m_errorText; }
    bool hasStarted() const { return m_started; }

protected:
    AppFormField(const QString &name, QWidget *parent);

    // Forwards a change to the enclosing form, if any.
    void onChange();
    // Runs once, after the field has registered with its form.
    virtual void start() { }

    bool event(QEvent *event) override;

    // The form's mode read at the start; none outside a form.
    std::optional<AppFormAutoValidateMode> _appFormAutoValidateMode;
    bool m_valid = true;
    std::optional<QString> m_errorText;

private:
    friend class AppForm;
    void startOnce();
    void formGone() { m_form = nullptr; }

    QString m_name;
    QPointer<AppForm> m_form;
    bool m_started = false;
};
