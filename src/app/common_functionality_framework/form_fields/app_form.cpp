/*
 * Keeps a list of named fields and runs validation and value collection over it. Fields add
 * themselves when they start and remove themselves when destroyed, so the list follows the widget
 * tree. A field's change reaches onChange, which re-validates the whole form once submit has set
 * m_afterSubmit. The entries hold QPointers, so a field destroyed in the middle of a validation
 * reads as null and is skipped.
 */
#include "common_functionality_framework/form_fields/app_form.h"

#include "common_functionality_framework/form_fields/app_form_field.h"
#include "logic/log_categories.h"

#include <QDebug>
#include <QVBoxLayout>

AppForm::AppForm(AppFormAutoValidateMode autoValidateMode, QWidget *parent)
    : QWidget(parent)
    , m_autoValidateMode(autoValidateMode)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

AppForm::~AppForm()
{
    // The fields end after this body (with the widget tree): they must not
    // reach back into a form that is already gone.
    const QList<AppFormField *> fields = findChildren<AppFormField *>();
    // The search also finds the fields of a form nested in this one; they belong to that form and
    // are left alone.
    for (AppFormField *field : fields) {
        if (field->ancestorFormParentState() == this) {
            field->formGone();
        }
    }
    m_fields.clear();
}

void AppForm::setChild(QWidget *child)
{
    if (m_child == child) {
        return;
    }
    if (m_child) {
        // Deletion is deferred, so the old content's fields stay registered until the event loop
        // destroys them.
        m_child->deleteLater();
        layout()->removeWidget(m_child);
    }
    m_child = child;
    if (child) {
        layout()->addWidget(child);
    }
}

AppForm *AppForm::of(const QWidget *widget)
{
    // Starts at the parent, so a form passed in finds an outer form, not itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<AppForm *>(w)) {
            return form;
        }
    }
    return nullptr;
}

void AppForm::registerField(AppFormField *state, const QString &name)
{
    for (auto &entry : m_fields) {
        if (entry.first == name) {
            qCWarning(lcUi).noquote() << QStringLiteral("WARNING: The field ") + name
                    + QStringLiteral(
                        " is duplicated in the form. \n          Please make sure there only one "
                        "field with name: ")
                    + name;
            // Replaced in place, so the name keeps its position in the validation order.
            entry.second = state;
            return;
        }
    }
    m_fields.append({name, QPointer<AppFormField>(state)});
}

void AppForm::inRegisterField(const QString &name)
{
    m_fields.removeIf([&](const auto &entry) { return entry.first == name; });
}

bool AppForm::validate()
{
    bool allValid = true;
    // A copy: a validator may change the registry (a field that goes away).
    const auto fields = m_fields;
    for (const auto &entry : fields) {
        if (entry.second && !entry.second->validate()) {
            allValid = false;
        }
    }
    return allValid;
}

bool AppForm::submit()
{
    if (m_autoValidateMode == AppFormAutoValidateMode::afterSubmit) {
        // Set before validating, so a failed submit also turns on re-validation.
        m_afterSubmit = true;
    }
    return validate();
}

void AppForm::onChange()
{
    if (m_afterSubmit) {
        validate();
    }
}

void AppForm::resetAutoValidateState()
{
    m_afterSubmit = false;
}

QVariantMap AppForm::fieldsValues() const
{
    // The map sorts by name, unlike fieldNames, which keeps registration order.
    QVariantMap values;
    for (const auto &entry : m_fields) {
        values.insert(entry.first, entry.second ? entry.second->value() : QVariant());
    }
    return values;
}

QStringList AppForm::fieldNames() const
{
    QStringList names;
    for (const auto &entry : m_fields) {
        names.append(entry.first);
    }
    return names;
}
