/*
 * Records a withdrawal with its type, reason, notes, amount and tax group. build() draws the form
 * from the copied catalogue and from saved field values, and runs again when the restaurant data
 * changes, carrying the user's input over. Sending goes from onSend() to send(), which validates,
 * asks for confirmation when the amount exceeds the known drawer cash, and awaits the recording.
 * m_busy blocks a second send from the confirmation until the end.
 */
#include "views/screens/home/expenditures/expenditures_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/expenditures_texts.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/expenditures/expenditures_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor darkBlue = QColor::fromRgba(0xFF1F2A5C);

bool english()
{
    return AppLocalizations::of().isEnglish();
}

// Validator convention used here: a returned text is the error to show, and nullopt means the
// value is accepted.
std::optional<QString> notEmpty(const QString &text)
{
    if (text.isEmpty()) {
        return QString::fromUtf8(english() ? Texts::Expenditures::fieldCannotBeEmpty.en
                                           : Texts::Expenditures::fieldCannotBeEmpty.ar);
    }
    return std::nullopt;
}

// Look shared by the text fields. The name is also the key into the saved values, so a field finds
// its earlier text after a rebuild; an unknown key gives an empty string.
AppTextInputField::Options fieldOptions(const QString &name, const QVariantMap &values)
{
    AppTextInputField::Options options;
    options.name = name;
    options.initialValue = values.value(name).toString();
    options.height = 48;
    options.borderRadius = 8;
    options.borderColor = QColor::fromRgba(0xFFD9D9D9);
    options.fillColor = QColor::fromRgba(0xFFF7F7F7);
    options.textStyle = AppTextStyle::textStyle14();
    return options;
}

} // namespace

ExpendituresDialog::ExpendituresDialog(QWidget *parent)
    : RebuiltDialog(QStringLiteral("expendituresDialog"), parent)
{
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    // Comes before build(), which takes the types and tax groups from the members filled here.
    readCatalogue();
    // The copies are refreshed before the redraw; in the other order the form would show the old
    // catalogue.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, [this] {
            readCatalogue();
            build();
        });
    build();
    // Runs beside the dialog, which is usable at once. The result matters only in send(), so its
    // arrival needs no redraw.
    TaskScope::of(this).start(loadCashInDrawer(), QStringLiteral("reading the drawer cash"));
}

ExpendituresDialog::~ExpendituresDialog() = default;

QCoro::Task<> ExpendituresDialog::loadCashInDrawer()
{
    QPointer<ExpendituresDialog> self(this);
    auto reading
        = AppNavigationHandler::getBuildContext().read<ShiftProvider>().currentCashAmountInRegister();
    const double cash = co_await std::move(reading);
    // The dialog may have been closed while the amount was being read; writing the member then
    // would touch a deleted object.
    if (self) {
        m_cashInDrawer = cash;
    }
}

void ExpendituresDialog::readCatalogue()
{
    const auto &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    m_expenditures = restaurant.expenditures();
    m_taxGroups = restaurant.taxGroups();
}

// Stacks a bold caption over a field. The fields arrive without a parent, and the cell becomes
// their owner.
QWidget *ExpendituresDialog::_titleWithInput(QWidget *field, const QString &title, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(title, cell);
    QFont bold = AppTextStyle::textStyle14();
    bold.setBold(true);
    caption->setFont(bold);
    column->addWidget(caption);
    field->setParent(cell);
    column->addWidget(field);
    return cell;
}

void ExpendituresDialog::build()
{
    // The old form must be read before freshContent() below replaces the content. On the first
    // build there is no form and m_values stays empty.
    if (m_expenditureForm) {
        m_values = m_expenditureForm->fieldsValues();
    }
    // Remembered because the new form starts out unsubmitted and would otherwise lose the error
    // messages on display.
    const bool afterSubmit = m_expenditureForm && m_expenditureForm->isAfterSubmit();
    freshContent(760, 560);
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(DesignUnits::wi(24), 0, DesignUnits::wi(24), 0);
    auto *title = new QLabel(tx(Texts::Expenditures::registerWithdrawal), content());
    QFont titleFont = AppTextStyle::textStyle20();
    titleFont.setBold(true);
    title->setFont(titleFont);
    top->addWidget(title, 1);
    auto *closeButton = new ClosePageButton([this] { onClose(); }, content());
    closeButton->setObjectName(QStringLiteral("expendituresClose"));
    top->addWidget(closeButton, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto *scroll = new QScrollArea(content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Has no parent yet; the scroll area takes ownership at the end of this method.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(10), DesignUnits::wi(24), DesignUnits::hi(16));
    column->setSpacing(DesignUnits::hi(14));

    m_expenditureForm = new AppForm(AppFormAutoValidateMode::afterSubmit, body);
    m_expenditureForm->setObjectName(QStringLiteral("expenditureForm"));
    auto *formBody = new QWidget;
    auto *rows = new QVBoxLayout(formBody);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(DesignUnits::hi(14));

    AppDropDownField::Options type;
    type.name = QStringLiteral("type");
    QVariantList indexes;
    // The drop-down's values are positions in m_expenditures, not the entries themselves. send()
    // turns the chosen position back into an entry.
    for (int i = 0; i < m_expenditures.size(); ++i) {
        indexes.append(i);
    }
    type.items = indexes;
    // The lambda keeps its own copy of the list, so the names still match the indexes offered if
    // the member is replaced later.
    const auto kinds = m_expenditures;
    type.itemToString = [kinds](const QVariant &value) {
        const int index = value.toInt();
        // A position outside the list or an empty entry is shown as blank text instead of being
        // dereferenced.
        if (index < 0 || index >= kinds.size() || !kinds[index]) {
            return QString();
        }
        return (english() ? kinds[index]->en_name : kinds[index]->ar_name).value_or(QString());
    };
    const QVariant chosenType = m_values.value(QStringLiteral("type"));
    // After a catalogue change the saved position may lie past the end: with three types left, 2
    // is restored and 3 is dropped.
    if (chosenType.isValid() && chosenType.toInt() < m_expenditures.size()) {
        type.initialValue = chosenType;
    }
    type.validator = [](const std::optional<QVariant> &value) -> std::optional<QString> {
        if (!value || !value->isValid()) {
            // Passing an empty string to notEmpty() is a way to get its message in the current
            // language.
            return notEmpty(QString());
        }
        return std::nullopt;
    };
    type.height = 48;
    type.width = 200;
    type.decoration.color = QColor::fromRgba(0xFFF7F7F7);
    type.decoration.borderColor = QColor::fromRgba(0xFFD9D9D9);
    type.decoration.borderWidth = 1;
    type.decoration.borderRadius = 8;
    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(DesignUnits::wi(20));
    firstRow->addWidget(_titleWithInput(
        new AppDropDownField(std::move(type)), tx(Texts::Expenditures::chooseType), formBody));
    AppTextInputField::Options reason = fieldOptions(QStringLiteral("reason"), m_values);
    reason.validator = notEmpty;
    // Submitting from any of the three text fields acts like the done button.
    reason.onSubmitted = [this](const QString &) { onSend(); };
    firstRow->addWidget(
        _titleWithInput(new AppTextInputField(std::move(reason)), tx(Texts::Expenditures::reason), formBody),
        1);
    rows->addLayout(firstRow);
    auto *secondRow = new QHBoxLayout;
    secondRow->setSpacing(DesignUnits::wi(20));
    // The notes have no validator, so they may stay empty.
    AppTextInputField::Options notes = fieldOptions(QStringLiteral("notes"), m_values);
    notes.onSubmitted = [this](const QString &) { onSend(); };
    secondRow->addWidget(
        _titleWithInput(new AppTextInputField(std::move(notes)), tx(Texts::Expenditures::notes), formBody),
        1);
    AppTextInputField::Options amount = fieldOptions(QStringLiteral("amount"), m_values);
    amount.validator = [](const QString &text) -> std::optional<QString> {
        // Emptiness is checked first, so a blank field gets the plain "cannot be empty" message
        // and not one about numbers.
        if (auto empty = notEmpty(text)) {
            return empty;
        }
        return AppValidators::validateOnlyNumbers(text, true, english());
    };
    amount.keyboardType = Qt::ImhFormattedNumbersOnly;
    amount.textAlign = Qt::AlignHCenter;
    amount.width = 200;
    amount.onSubmitted = [this](const QString &) { onSend(); };
    secondRow->addWidget(
        _titleWithInput(new AppTextInputField(std::move(amount)), tx(Texts::Expenditures::amount), formBody));
    rows->addLayout(secondRow);
    m_expenditureForm->setChild(formBody);
    column->addWidget(m_expenditureForm);
    if (afterSubmit) {
        // A redraw keeps the messages shown: the new fields are checked once
        // they have joined their form.
        QPointer<AppForm> form = m_expenditureForm;
        // The form is the timer's context object, so the call is dropped if another rebuild
        // deletes the form first. Submitting here only brings the messages back; recording happens
        // in send() alone.
        QTimer::singleShot(0, form, [form] {
            if (form) {
                form->submit();
            }
        });
    }

    auto *groups = new QHBoxLayout;
    groups->setSpacing(DesignUnits::wi(16));
    auto *groupsCaption = new QLabel(tx(Texts::Expenditures::taxGroup), body);
    QFont bold = AppTextStyle::textStyle14();
    bold.setBold(true);
    groupsCaption->setFont(bold);
    groups->addWidget(groupsCaption);
    // The group makes the radio buttons exclusive: choosing one unchecks the others.
    auto *radios = new QButtonGroup(body);
    for (int i = 0; i < m_taxGroups.size(); ++i) {
        if (!m_taxGroups[i]) {
            continue;
        }
        const TaxGroup group = *m_taxGroups[i];
        auto *radio = new QRadioButton(moneyDecimalPlacesHandler(group.rate) + QStringLiteral(" %"), body);
        // Numbered by position in the list, so skipped empty entries leave gaps in the names.
        radio->setObjectName(QStringLiteral("taxGroup_%1").arg(i));
        radio->setFont(AppTextStyle::textStyle14());
        // Compared by id, because a reloaded catalogue holds new objects. It is set before the
        // connection below, so restoring the choice does not run the handler.
        radio->setChecked(m_selectedTaxGroup && m_selectedTaxGroup->id == group.id);
        radios->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this, group](bool on) {
            // toggled also fires for the button being switched off; without this test the group
            // just left could overwrite the new choice.
            if (on) {
                m_selectedTaxGroup = group;
            }
        });
        groups->addWidget(radio);
    }
    groups->addStretch();
    column->addLayout(groups);

    auto *done = new QPushButton(tx(Texts::Expenditures::done), body);
    done->setObjectName(QStringLiteral("expendituresDone"));
    done->setFont(AppTextStyle::textStyle16());
    done->setFixedSize(DesignUnits::wi(320), DesignUnits::hi(57));
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                       "border-radius: %2px; }")
                            .arg(darkBlue.name())
                            .arg(DesignUnits::ri(10)));
    connect(done, &QPushButton::clicked, this, &ExpendituresDialog::onSend);
    column->addWidget(done, 0, Qt::AlignHCenter);
    column->addStretch();
    // Comes after the layout is in place, because QScrollArea needs the layout set before it is
    // given the widget.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

void ExpendituresDialog::onClose()
{
    popIfOnTop();
}

void ExpendituresDialog::onSend()
{
    if (m_busy) {
        return;
    }
    TaskScope::of(this).start(send(), QStringLiteral("recording a withdrawal"));
}

// Checks everything first and only then marks the dialog busy, so the early returns above that
// point have nothing to undo.
QCoro::Task<> ExpendituresDialog::send()
{
    if (!m_expenditureForm || !m_expenditureForm->submit()) {
        co_return;
    }
    // The tax group lies outside the form, so the form's validation does not cover it and it is
    // checked separately.
    if (!m_selectedTaxGroup) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Expenditures::taxGroupRequired), true);
        co_return;
    }
    const QVariantMap values = m_expenditureForm->fieldsValues();
    // Stays empty when the position has no entry behind it, and is passed on that way.
    std::optional<Expenditure> expenditure;
    const QVariant chosen = values.value(QStringLiteral("type"));
    if (chosen.isValid()) {
        const int index = chosen.toInt();
        if (index >= 0 && index < m_expenditures.size() && m_expenditures[index]) {
            expenditure = *m_expenditures[index];
        }
    }
    bool ok = false;
    const double amount = values.value(QStringLiteral("amount")).toString().toDouble(&ok);
    if (!ok) {
        co_return;
    }
    AppNavigationHandler::closeKeyboard();
    QPointer<ExpendituresDialog> self(this);
    // Set before the first co_await, so a second click during the confirmation or the recording is
    // stopped in onSend().
    m_busy = true;
    // Asks only when the drawer cash is known and strictly smaller: with 100 in the drawer, 100
    // goes straight through and 100.5 needs a confirmation.
    if (m_cashInDrawer && amount > *m_cashInDrawer) {
        const bool confirmed = co_await showConfirmAlertDialog(
            tx(Texts::Expenditures::confirm), tx(Texts::Expenditures::notEnoughCash));
        if (!self) {
            co_return;
        }
        if (!confirmed) {
            // A declined confirmation has to release the flag, or the done button would stay dead
            // while the dialog is open.
            m_busy = false;
            co_return;
        }
    }
    auto adding = addExpenditure(expenditure, values.value(QStringLiteral("notes")).toString(),
        values.value(QStringLiteral("reason")).toString(), *m_selectedTaxGroup, amount);
    const bool added = co_await std::move(adding);
    // Checked again, since the dialog can also disappear during this second wait.
    if (!self) {
        co_return;
    }
    m_busy = false;
    // After a failure the dialog stays open with its input, ready for another try.
    if (added) {
        onClose();
    }
}
