/*
 * Collects a deposit in one dialog and passes it on to addInsurance or deleteInsurance. The
 * customer and amount fields write straight into m_data as the user types, while an item line
 * enters it only through the + button, which has a form of its own. Saving, cancelling and
 * deleting run as tasks that can outlast the dialog, so each one holds a QPointer to it and looks
 * at that after waiting, before touching a member. m_busy is set while a save or a delete is
 * running and keeps the other actions from starting meanwhile.
 */
#include "views/screens/home/insurance_dialog/add_dialog/add_insurance_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/insurance_texts.h"
#include "logic/task_scope.h"
#include "logic/version_one_uuid.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/numbers_form/phone_login_input_box.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

bool english()
{
    return AppLocalizations::of().isEnglish();
}

QString byLanguage(const TextPair &pair)
{
    return QString::fromUtf8(english() ? pair.en : pair.ar);
}

// A number as a person writes it: 12 rather than 12.0, else its shortest form.
QString amountText(double value)
{
    // Whole values are printed through an integer, so 150.0 gives "150" and 12.5 falls through to
    // "12.5". The finite test and the 1e15 limit come before the cast, because converting an
    // infinite or too large double to qint64 is undefined.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return QString::number(qint64(value));
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Returns the message to show, or nothing when the text is acceptable. The checks run from the
// most basic to the most specific, so an empty field gets its own message rather than the one
// about the amount.
std::optional<QString> amountCheck(const QString &text)
{
    if (text.isEmpty()) {
        return byLanguage(Texts::Insurance::fieldCannotBeEmpty);
    }
    if (auto numbers = AppValidators::validateOnlyNumbers(text, true, english())) {
        return numbers;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // together with zero and negative values.
    if (!ok || !(value > 0)) {
        return QString::fromUtf8(Texts::Insurance::amountMustBeMoreThanZero);
    }
    return std::nullopt;
}

// Accepts whole numbers from 1 upwards. toLongLong also fails on a number too large for 64 bits,
// which then gets the same message as zero.
std::optional<QString> quantityCheck(const QString &text)
{
    if (text.isEmpty()) {
        return byLanguage(Texts::Insurance::fieldCannotBeEmpty);
    }
    if (auto numbers = AppValidators::validateOnlyNumbers(text, false, english())) {
        return numbers;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1) {
        return QString::fromUtf8(Texts::Insurance::quantityMustBeMoreThanZero);
    }
    return std::nullopt;
}

std::optional<QString> nameCheck(const QString &text)
{
    if (text.isEmpty()) {
        return QString::fromUtf8(Texts::Insurance::arabicFieldCannotBeEmpty);
    }
    return std::nullopt;
}

} // namespace

// Fills m_data before build() runs, because the fields take their initial values from it. The pots
// must be read even earlier, since the lines of an existing deposit are matched against them here.
AddInsuranceDialog::AddInsuranceDialog(std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantInsuranceController> oldInsurance, QWidget *parent)
    : RebuiltDialog(QStringLiteral("addInsuranceDialog"), parent)
    , m_order(std::move(order))
    , m_oldInsurance(std::move(oldInsurance))
{
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    readPots();
    // A new deposit keeps this id for the life of the dialog, so a save repeated after a failure
    // carries the same one. When an existing deposit is edited, its own id replaces this one
    // below, unless it is missing or empty.
    m_data.uuid = VersionOneUuid::create();
    if (m_oldInsurance) {
        const OrderInsurance &row = m_oldInsurance->orderInsurance();
        if (row.uuid && !row.uuid->isEmpty()) {
            m_data.uuid = *row.uuid;
        }
        m_data.phoneNumber = row.customer_phone_number;
        m_data.customerName = row.customer_name;
        m_data.amount = row.amount;
        // A stored line refers to its pot by id, while m_data holds the pot itself, so each line
        // is joined to the first pot with that id. A line without a quantity is taken over with 0.
        for (const auto &item : std::as_const(m_oldInsurance->insuranceItems)) {
            const OrderInsuranceItem &line = item->orderInsuranceItem();
            for (const auto &pot : std::as_const(m_pots)) {
                if (pot && line.pot_id && pot->id == line.pot_id) {
                    m_data.items.append(NewInsuranceItem {*pot, line.quantity.value_or(0)});
                    break;
                }
            }
        }
    }
    build();
    // When the restaurant data changes, just the line form is built anew, so that its drop-down
    // offers the current pots. The customer fields and the lines already added stay as they are; a
    // choice not yet added with + is lost. Passing this as the context ends the connection with
    // the dialog.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, [this] {
            // The pots have to be read before the form is built, because buildLineForm copies the
            // list for its labels.
            readPots();
            if (m_lineFormHolder) {
                auto *replacement = buildLineForm(m_lineFormHolder->parentWidget());
                m_lineFormHolder->parentWidget()->layout()->replaceWidget(m_lineFormHolder, replacement);
                // buildLineForm has already pointed m_lineForm, m_item and m_quantity at the new
                // form, so nothing here uses the old one when it is deleted.
                m_lineFormHolder->deleteLater();
                m_lineFormHolder = replacement;
            }
        });
}

AddInsuranceDialog::~AddInsuranceDialog() = default;

void AddInsuranceDialog::readPots()
{
    m_pots = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().insurancePots();
}

// Gives an empty text when the pot has no name in the current language; the name in the other
// language is not used instead.
QString AddInsuranceDialog::potName(const InsurancePot &pot) const
{
    return (english() ? pot.en_name : pot.ar_name).value_or(QString());
}

// Field values and item lines come from m_data, so building the content again brings back what was
// already entered. Only the pending entry of the line form is not kept there.
void AddInsuranceDialog::build()
{
    freshContent(820, 700);
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(10), DesignUnits::wi(20), DesignUnits::hi(16));
    column->setSpacing(DesignUnits::hi(8));

    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title
        = label(tx(m_oldInsurance ? Texts::Insurance::updateInsurance : Texts::Insurance::addInsurance), 20,
            content(), QFont::Bold);
    title->setObjectName(QStringLiteral("addInsuranceTitle"));
    titles->addWidget(title);
    titles->addWidget(label(QStringLiteral("* ") + tx(Texts::Insurance::addItemsHint), 12, content()));
    if (m_order) {
        auto *number = label(tx(Texts::Insurance::ordersNumber) + QStringLiteral(": ")
                + m_order->restaurantOrder().order_number.value_or(QString()),
            14, content(), QFont::Medium);
        number->setObjectName(QStringLiteral("addInsuranceOrderNumber"));
        titles->addWidget(number);
    }
    top->addLayout(titles, 1);
    // Deleting is offered only while an existing deposit is edited; a new one is simply abandoned
    // through cancel.
    if (m_oldInsurance) {
        auto *remove = colouredButton(QStringLiteral("addInsuranceDelete"),
            tx(Texts::Insurance::deleteInsurance), AppColors::red(), 12, content());
        connect(remove, &QPushButton::clicked, this, &AddInsuranceDialog::onDeleteOldInsurance);
        top->addWidget(remove, 0, Qt::AlignTop);
    }
    // The close button takes the same way out as Cancel, so entered data is not dropped without
    // the question.
    auto *closeButton = new ClosePageButton([this] { onCancel(); }, content());
    closeButton->setObjectName(QStringLiteral("addInsuranceClose"));
    top->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(top);

    // Customer and amount: one form, checked from the first Confirm on.
    m_form = new AppForm(AppFormAutoValidateMode::afterSubmit, content());
    m_form->setObjectName(QStringLiteral("addInsuranceForm"));
    auto *formBody = new QWidget;
    auto *sides = new QHBoxLayout(formBody);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(DesignUnits::wi(20));
    auto *customer = new QVBoxLayout;
    customer->addWidget(label(tx(Texts::Insurance::customersInformation), 16, formBody, QFont::Bold));
    PhoneLoginInputBox::Options phone;
    phone.fillColor = QColor::fromRgba(0xFFF4F4F4);
    phone.initialValue = m_data.phoneNumber;
    // The number is kept here as typed; save() brings it to its stored form.
    phone.onChanged = [this](const QString &text) { m_data.phoneNumber = text; };
    customer->addWidget(new PhoneLoginInputBox(std::move(phone), formBody));
    AppTextInputField::Options name;
    name.name = QStringLiteral("name");
    name.initialValue = m_data.customerName;
    name.validator = nameCheck;
    name.onChanged = [this](const QString &text) { m_data.customerName = text; };
    name.hintText = tx(Texts::Insurance::customersName);
    name.height = 48;
    name.borderRadius = 8;
    name.fillColor = QColor::fromRgba(0xFFF4F4F4);
    name.textStyle = AppTextStyle::textStyle14();
    customer->addWidget(new AppTextInputField(std::move(name), formBody));
    sides->addLayout(customer, 2);
    auto *sum = new QVBoxLayout;
    sum->addWidget(label(tx(Texts::Insurance::insuranceAmount), 16, formBody, QFont::Bold));
    AppTextInputField::Options amount;
    amount.name = QStringLiteral("amount");
    if (m_data.amount) {
        amount.initialValue = amountText(*m_data.amount);
    }
    amount.validator = amountCheck;
    // Text that is not a number leaves the last readable amount in place: after "12" and then
    // "12x" m_data still holds 12. That value cannot be saved by mistake, because amountCheck
    // looks at the text itself and refuses "12x" as well as an empty field.
    amount.onChanged = [this](const QString &text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok) {
            m_data.amount = value;
        }
    };
    amount.hintText = QStringLiteral("xxx");
    amount.keyboardType = Qt::ImhFormattedNumbersOnly;
    amount.textAlign = Qt::AlignHCenter;
    amount.height = 48;
    amount.borderRadius = 8;
    amount.fillColor = QColor::fromRgba(0xFFF4F4F4);
    amount.textStyle = AppTextStyle::textStyle16();
    sum->addWidget(new AppTextInputField(std::move(amount), formBody));
    sum->addStretch();
    sides->addLayout(sum, 1);
    m_form->setChild(formBody);
    column->addWidget(m_form);

    // The item lines with their own small form.
    auto *items = new QWidget(content());
    items->setObjectName(QStringLiteral("insuranceItemsSection"));
    auto *itemsColumn = new QVBoxLayout(items);
    itemsColumn->setContentsMargins(0, 0, 0, 0);
    itemsColumn->addWidget(label(tx(Texts::Insurance::insuranceItems), 16, items, QFont::Bold));
    auto *captions = new QHBoxLayout;
    captions->addWidget(label(tx(Texts::Insurance::insuranceItem), 13, items), 3);
    captions->addWidget(label(tx(Texts::Insurance::quantity), 13, items), 2);
    captions->addSpacing(DesignUnits::wi(60));
    itemsColumn->addLayout(captions);
    // This form stands beside m_form and not inside it, so Confirm does not check it. A
    // half-filled line neither blocks the save nor becomes part of the deposit.
    m_lineFormHolder = buildLineForm(items);
    itemsColumn->addWidget(m_lineFormHolder);
    auto *header = new QWidget(items);
    header->setAutoFillBackground(true);
    QPalette grey = header->palette();
    grey.setColor(QPalette::Window, QColor::fromRgba(0xFFEDEDED));
    header->setPalette(grey);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(label(tx(Texts::Insurance::quantity), 13, header, QFont::Medium), 1);
    headerRow->addWidget(label(tx(Texts::Insurance::insuranceItem), 13, header, QFont::Medium), 3);
    headerRow->addSpacing(DesignUnits::wi(40));
    itemsColumn->addWidget(header);
    auto *scroll = new QScrollArea(items);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *linesBox = new QWidget;
    m_lines = new QVBoxLayout(linesBox);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(DesignUnits::hi(4));
    // The stretch keeps the rows at the top and must stay the last item of the layout:
    // rebuildLines inserts in front of it and never removes it.
    m_lines->addStretch();
    scroll->setWidget(linesBox);
    itemsColumn->addWidget(scroll, 1);
    column->addWidget(items, 1);
    // Needs m_lines to be set, and shows the lines taken over from an existing deposit.
    rebuildLines();

    auto *actions = new QHBoxLayout;
    actions->setSpacing(DesignUnits::wi(20));
    auto *confirm = colouredButton(QStringLiteral("addInsuranceConfirm"), tx(Texts::Insurance::confirm),
        AppColors::green(), 12, content());
    auto *cancelButton = colouredButton(
        QStringLiteral("addInsuranceCancel"), tx(Texts::Insurance::cancel), AppColors::red(), 12, content());
    confirm->setMinimumHeight(DesignUnits::hi(52));
    cancelButton->setMinimumHeight(DesignUnits::hi(52));
    connect(confirm, &QPushButton::clicked, this, &AddInsuranceDialog::onSave);
    connect(cancelButton, &QPushButton::clicked, this, &AddInsuranceDialog::onCancel);
    actions->addWidget(confirm, 1);
    actions->addWidget(cancelButton, 1);
    column->addLayout(actions);
}

// Builds the drop-down, the quantity field and the + button, and makes m_lineForm, m_item and
// m_quantity point at them. The caller places the returned widget and keeps it in
// m_lineFormHolder.
QWidget *AddInsuranceDialog::buildLineForm(QWidget *parent)
{
    auto *form = new AppForm(AppFormAutoValidateMode::afterSubmit, parent);
    form->setObjectName(QStringLiteral("insuranceLineForm"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    AppDropDownField::Options item;
    item.name = QStringLiteral("item");
    // The drop-down's values are positions in m_pots, not pots; onAdd turns the chosen position
    // back into a pot.
    for (int i = 0; i < m_pots.size(); ++i) {
        item.items.append(i);
    }
    // The labels use their own copy of the list, so they still fit the positions offered by this
    // form after m_pots has been read again.
    const auto pots = m_pots;
    item.itemToString = [this, pots](const QVariant &value) {
        const int index = value.toInt();
        return index >= 0 && index < pots.size() && pots[index] ? potName(*pots[index]) : QString();
    };
    // Checks only that something was chosen. Whether the position still leads to a pot is decided
    // in onAdd.
    item.validator = [](const std::optional<QVariant> &value) -> std::optional<QString> {
        if (!value || !value->isValid()) {
            return byLanguage(Texts::Insurance::fieldCannotBeEmpty);
        }
        return std::nullopt;
    };
    item.height = 48;
    item.decoration.color = QColor::fromRgba(0xFFF4F4F4);
    item.decoration.borderRadius = 8;
    auto *kind = new AppDropDownField(std::move(item), body);
    row->addWidget(kind, 3);
    AppTextInputField::Options quantity;
    quantity.name = QStringLiteral("quantity");
    quantity.validator = quantityCheck;
    quantity.keyboardType = Qt::ImhDigitsOnly;
    quantity.textAlign = Qt::AlignHCenter;
    quantity.height = 48;
    quantity.borderRadius = 8;
    quantity.fillColor = QColor::fromRgba(0xFFF4F4F4);
    quantity.textStyle = AppTextStyle::textStyle16();
    auto *count = new AppTextInputField(std::move(quantity), body);
    row->addWidget(count, 2);
    auto *add = colouredButton(
        QStringLiteral("insuranceLineAdd"), QStringLiteral("+"), AppColors::green(), 12, body);
    add->setFixedSize(DesignUnits::wi(52), DesignUnits::hi(48));
    connect(add, &QPushButton::clicked, this, &AddInsuranceDialog::onAdd);
    row->addWidget(add, 0, Qt::AlignTop);
    form->setChild(body);
    m_lineForm = form;
    m_item = kind;
    m_quantity = count;
    return form;
}

// Throws away all rows and creates them again from m_data.items, so the row numbers in object
// names and click handlers match the list positions.
void AddInsuranceDialog::rebuildLines()
{
    if (!m_lines) {
        return;
    }
    // Stops at one item because the last one is the stretch.
    while (m_lines->count() > 1) {
        // takeAt hands the layout item to the caller, who must delete it. The row widget is not
        // owned by that item and is removed separately.
        QLayoutItem *item = m_lines->takeAt(0);
        if (QWidget *line = item->widget()) {
            // Hidden at once, since deleteLater acts only when control is back in the event loop.
            // The delay is needed: this may be running inside the click of the remove button that
            // sits in this very row.
            line->hide();
            line->deleteLater();
        }
        delete item;
    }
    QWidget *box = m_lines->parentWidget();
    for (int i = 0; i < m_data.items.size(); ++i) {
        const NewInsuranceItem &entry = m_data.items[i];
        auto *line = new QWidget(box);
        line->setObjectName(QStringLiteral("insuranceLine_%1").arg(i));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(DesignUnits::wi(10), 0, DesignUnits::wi(10), 0);
        auto *quantity = label(QString::number(entry.quantity), 14, line);
        quantity->setObjectName(QStringLiteral("insuranceLineQuantity_%1").arg(i));
        auto *name = label(potName(entry.item), 14, line);
        name->setObjectName(QStringLiteral("insuranceLineName_%1").arg(i));
        row->addWidget(quantity, 1);
        row->addWidget(name, 3);
        auto *remove = colouredButton(
            QStringLiteral("insuranceLineDelete_%1").arg(i), QStringLiteral("✕"), AppColors::red(), 12, line);
        remove->setFixedSize(DesignUnits::wi(36), DesignUnits::hi(32));
        // The captured position stays right because onAdd and onDeleteItem both rebuild the rows.
        // Of the rows 0, 1 and 2, removing 1 turns the old row 2 into a new row 1 with a handler
        // for 1.
        connect(remove, &QPushButton::clicked, this, [this, i] { onDeleteItem(i); });
        row->addWidget(remove);
        // Inserts just before the stretch: with two rows present the count is 3, so the new row
        // goes in at 2.
        m_lines->insertWidget(m_lines->count() - 1, line);
    }
}

// Moves the entry of the line form into m_data and empties the form for the next one. Nothing is
// added if the form's own check fails.
void AddInsuranceDialog::onAdd()
{
    if (!m_lineForm || !m_lineForm->submit()) {
        return;
    }
    const std::optional<QVariant> chosen = m_item ? m_item->currentValue() : std::nullopt;
    bool ok = false;
    const qint64 quantity = m_quantity ? m_quantity->value().toString().toLongLong(&ok) : 0;
    if (!chosen || !chosen->isValid() || !ok) {
        return;
    }
    // The position is checked against the present list before use, and an empty entry in it is
    // skipped.
    const int index = chosen->toInt();
    if (index < 0 || index >= m_pots.size() || !m_pots[index]) {
        return;
    }
    // The pot is copied, so a later reload of m_pots does not alter the line. Adding the same pot
    // twice gives two lines; their quantities are not summed.
    m_data.items.append(NewInsuranceItem {*m_pots[index], quantity});
    rebuildLines();
    // The form checks its fields again once it has been submitted, so that state is reset before
    // they are emptied. Otherwise clearing them could bring up the empty-field messages.
    m_lineForm->resetAutoValidateState();
    m_item->clear();
    m_quantity->controller()->clear();
}

void AddInsuranceDialog::onDeleteItem(int index)
{
    if (index >= 0 && index < m_data.items.size()) {
        m_data.items.removeAt(index);
        rebuildLines();
    }
}

void AddInsuranceDialog::close()
{
    popIfOnTop();
}

// A QCoro task runs at once up to its first suspension, so save() has set m_busy before another
// click can be handled.
void AddInsuranceDialog::onSave()
{
    if (m_busy) {
        return;
    }
    TaskScope::of(this).start(save(), QStringLiteral("saving a deposit"));
}

// Checks the form, then the lines, and stores the deposit. The dialog closes only on success;
// after a failure it stays open with everything entered, ready for another try.
QCoro::Task<> AddInsuranceDialog::save()
{
    if (!m_form || !m_form->submit()) {
        co_return;
    }
    if (m_data.items.isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Insurance::mustAddItems));
        co_return;
    }
    // A missing number is treated as empty text, and one that cannot be normalised becomes no
    // number at all.
    m_data.phoneNumber = normalisedMobileNumber(m_data.phoneNumber.value_or(QString()).trimmed());
    QPointer<AddInsuranceDialog> self(this);
    m_busy = true;
    // The data and both pointers are passed by value, so the work goes on with its own copies even
    // if the dialog is destroyed while it waits.
    auto saving = addInsurance(m_oldInsurance, m_data, m_order);
    const bool saved = co_await std::move(saving);
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (saved) {
        close();
    }
}

void AddInsuranceDialog::onCancel()
{
    // While the confirmation is open this dialog is not the current page, so a second cancel does
    // not stack another question. A running save or delete has to finish first.
    if (m_busy || !AppNavigationHandler::isCurrentPage(this)) {
        return;
    }
    TaskScope::of(this).start(cancel(), QStringLiteral("closing the deposit dialog"));
}

QCoro::Task<> AddInsuranceDialog::cancel()
{
    // An untouched dialog closes without asking.
    if (m_data.hasNoDataAdded()) {
        close();
        co_return;
    }
    QPointer<AddInsuranceDialog> self(this);
    const bool confirmed
        = co_await showConfirmAlertDialog(tx(Texts::Insurance::confirm), tx(Texts::Insurance::confirmCancel));
    if (self && confirmed) {
        close();
    }
}

// Needs both the existing deposit and its order, as deleteInsurance is given the two together.
void AddInsuranceDialog::onDeleteOldInsurance()
{
    if (m_busy || !m_oldInsurance || !m_order) {
        return;
    }
    TaskScope::of(this).start(deleteOld(), QStringLiteral("deleting a deposit"));
}

QCoro::Task<> AddInsuranceDialog::deleteOld()
{
    QPointer<AddInsuranceDialog> self(this);
    // m_busy is set only after the user agrees, so a refusal leaves the dialog usable with nothing
    // to undo.
    const bool confirmed = co_await showConfirmAlertDialog(
        tx(Texts::Insurance::confirm), tx(Texts::Insurance::confirmDeleteInsurance));
    if (!self || !confirmed) {
        co_return;
    }
    m_busy = true;
    auto deleting = deleteInsurance(m_oldInsurance, m_order);
    const bool deleted = co_await std::move(deleting);
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (deleted) {
        close();
    }
}
