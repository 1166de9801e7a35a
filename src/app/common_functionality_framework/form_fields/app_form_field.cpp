/*
 * Joins a field to its nearest enclosing form on the first Polish event, passes its changes on to
 * that form and leaves it on destruction.
 */
#include "common_functionality_framework/form_fields/app_form_field.h"

#include "common_functionality_framework/form_fields/app_form.h"

#include <QEvent>

AppFormField::AppFormField(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{ }

AppFormField::~AppFormField()
{
    if (m_form) {
        m_form->inRegisterField(m_name);
    }
}

bool AppFormField::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        startOnce();
    }
    return QWidget::event(event);
}

void AppFormField::startOnce()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_form = AppForm::of(this);
    if (m_form) {
        m_form->registerField(this, m_name);
        _appFormAutoValidateMode = m_form->formAutoValidateMode();
    }
    // Runs last, so an override already sees the form and its validation mode.
    start();
}

void AppFormField::onChange()
{
    if (m_form) {
        m_form->onChange();
    }
}
