/*
 * Searches the back-end's deposits, shows the matches beside the details of the chosen one, and
 * pays all or part of it back. The typed filters live in members, results come from the shared
 * insurance provider, and a change signalled by that provider or the restaurant's redraws both
 * halves. A refund runs as a task of the dialog; once recorded it goes through the shared
 * notifier, which clears the selection, reloads this station's refunds and repeats the search. The
 * amount allowed is checked twice: by the form's field and again just before paying.
 */
#include "views/screens/home/insurance_dialog/return_insurance/return_insurance_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/insurance_status.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/insurance_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/screens/home/insurance_dialog/return_insurance/after_refund_notifier.h"
#include "views/widgets/check_done_icon.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/numbers_form/phone_login_input_box.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/toast/toast.h"

#include <QEvent>
#include <QFrame>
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

InsuranceProvider &provider()
{
    return AppNavigationHandler::getBuildContext().read<InsuranceProvider>();
}

// A heading between two horizontal rules.
QWidget *titleWithLine(const QString &text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // Called once for each side, as a widget can hold only one place in a layout. Both rules get
    // the same stretch, which keeps the heading in the middle.
    auto rule = [line] {
        auto *drawn = new QFrame(line);
        drawn->setFrameShape(QFrame::HLine);
        drawn->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
        return drawn;
    };
    row->addWidget(rule(), 1);
    row->addWidget(RebuiltDialog::label(text, 15, line, QFont::Bold));
    row->addWidget(rule(), 1);
    return line;
}

// Gives the dialog's plain text fields one look. The name is also the key under which a form hands
// the value back, so "amount" and "notes" must match what onRefund() reads. A null check or
// onChanged means the field has none.
AppTextInputField *inputField(const QString &name, const QString &initial, Qt::InputMethodHints keyboard,
    Qt::Alignment align, std::function<std::optional<QString>(const QString &)> check,
    std::function<void(const QString &)> onChanged, QWidget *parent)
{
    AppTextInputField::Options options;
    options.name = name;
    options.initialValue = initial;
    options.validator = std::move(check);
    options.onChanged = std::move(onChanged);
    options.keyboardType = keyboard;
    options.textAlign = align;
    options.height = 44;
    options.borderRadius = 8;
    options.fillColor = QColor::fromRgba(0xFFF4F4F4);
    options.textStyle = AppTextStyle::textStyle14();
    return new AppTextInputField(std::move(options), parent);
}

// Text to start an amount field with: 150.0 becomes "150", 12.5 stays "12.5", and no value gives
// an empty text.
QString amountText(std::optional<double> value)
{
    if (!value) {
        return QString();
    }
    // The finite test and the bound guard the cast below: converting an infinite or too large
    // double to qint64 is undefined, while whole values under 1e15 convert exactly.
    if (std::isfinite(*value) && *value == std::floor(*value) && std::fabs(*value) < 1e15) {
        return QString::number(qint64(*value));
    }
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}

// The first refund of this station that carries the deposit's back-end id. The test on
// insurance.id is needed because two absent ids would compare as equal and tie unrelated records
// together.
std::optional<OrderInsuranceRefund> localRefundOf(const Insurance &insurance)
{
    for (const OrderInsuranceRefund &refund : std::as_const(provider().localRefunds())) {
        if (insurance.id && refund.server_insurance_id == insurance.id) {
            return refund;
        }
    }
    return std::nullopt;
}

// Matches by back-end id when the deposit has one, otherwise by its invoice number against the
// refund's insurance_uuid. A deposit with neither matches nothing and counts as not refunded here.
bool hasAnyLocalRefund(const Insurance &insurance)
{
    for (const OrderInsuranceRefund &refund : std::as_const(provider().localRefunds())) {
        const bool same = insurance.id
            ? refund.server_insurance_id == insurance.id
            : (insurance.invoice_number && refund.insurance_uuid == insurance.invoice_number);
        if (same) {
            return true;
        }
    }
    return false;
}

// The most that may still be paid back: the deposit's amount until this
// station has refunded some of it, then what is left after those refunds.
double refundCeiling(const Insurance &insurance)
{
    if (!hasAnyLocalRefund(insurance)) {
        // A deposit without an amount gets a ceiling of 0, so a refund of 1 is refused.
        return insurance.full_price.value_or(0);
    }
    return refundableAmount(insurance, provider().localRefunds());
}

// The details panel shows the refund form unless the deposit is refunded:
// by the back-end's status, or by this station's refunds that leave nothing.
bool isRefunded(const Insurance &insurance)
{
    if (insurance.status() != InsuranceStatus::notReturned) {
        return true;
    }
    // The ceiling alone would not do: it is also 0 for a deposit without an amount that nobody has
    // refunded. With a deposit of 100 and local refunds of 40 and 60 both conditions hold, and the
    // deposit counts as refunded.
    return hasAnyLocalRefund(insurance) && refundCeiling(insurance) <= 0;
}

// Both fields have to agree, and two absent values count as agreeing. A copy of the deposit from a
// later search is thus still recognised as the chosen one, even if its status or amounts have
// changed.
bool sameDeposit(const Insurance &a, const Insurance &b)
{
    return a.id == b.id && a.invoice_number == b.invoice_number;
}

} // namespace

ReturnInsuranceDialog::ReturnInsuranceDialog(QWidget *parent)
    : RebuiltDialog(QStringLiteral("returnInsuranceDialog"), parent)
{
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    // The provider is shared, so an earlier search may have left results in it; they are cleared
    // before build() draws the list.
    provider().clearSearchedInsurances();
    TaskScope::of(this).start(loadLocalRefunds(), QStringLiteral("loading deposit refunds"));
    // The notifier and the providers do not belong to this dialog. Naming it as the receiver makes
    // Qt drop these connections when the dialog is destroyed.
    connect(&afterRefundNotifier(), &AfterRefundNotifier::changed, this, &ReturnInsuranceDialog::afterRefund);
    connect(&provider(), &InsuranceProvider::changed, this, &ReturnInsuranceDialog::rebuildResults);
    // The details take the names of the deposit items from this provider, so its changes call for
    // a redraw too.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &ReturnInsuranceDialog::rebuildResults);
    build();
}

ReturnInsuranceDialog::~ReturnInsuranceDialog() = default;

// Makes the page from the members alone. Each edit of a search field is stored at once and handed
// back as that field's initial value, so building again keeps what was typed.
void ReturnInsuranceDialog::build()
{
    freshContent(1000, 720);
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(10), DesignUnits::wi(20), DesignUnits::hi(16));
    column->setSpacing(DesignUnits::hi(8));

    auto *top = new QHBoxLayout;
    auto *title = label(tx(Texts::Insurance::refundInsurance), 20, content(), QFont::Bold);
    title->setObjectName(QStringLiteral("returnInsuranceTitle"));
    top->addWidget(title, 1);
    auto *closeButton = new ClosePageButton([this] { onBack(); }, content());
    closeButton->setObjectName(QStringLiteral("returnInsuranceClose"));
    top->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(titleWithLine(tx(Texts::Insurance::search), content()));
    auto *hint = label(tx(Texts::Insurance::searchHint), 12, content());
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    column->addWidget(hint);

    // The search form: no field checks of its own.
    auto *search = new AppForm(AppFormAutoValidateMode::disabled, content());
    search->setObjectName(QStringLiteral("insuranceSearchForm"));
    auto *searchBody = new QWidget;
    auto *searchRow = new QHBoxLayout(searchBody);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(DesignUnits::wi(12));
    // The three captioned fields share the width equally through their stretch of 1; the button
    // added after them has none and keeps its own width.
    auto addLabelled = [searchBody, searchRow](const QString &caption, QWidget *field) {
        auto *cell = new QVBoxLayout;
        cell->addWidget(label(caption, 13, searchBody, QFont::Medium));
        cell->addWidget(field);
        searchRow->addLayout(cell, 1);
    };
    PhoneLoginInputBox::Options phone;
    phone.fillColor = QColor::fromRgba(0xFFF4F4F4);
    phone.initialValue = m_phone;
    phone.onChanged = [this](const QString &text) { m_phone = text; };
    addLabelled(tx(Texts::Insurance::customersPhone), new PhoneLoginInputBox(std::move(phone), searchBody));
    addLabelled(tx(Texts::Insurance::customersName),
        inputField(
            QStringLiteral("name"), m_name, Qt::ImhNone, Qt::AlignLeft, nullptr,
            [this](const QString &text) { m_name = text; }, searchBody));
    addLabelled(tx(Texts::Insurance::insuranceNumberField),
        inputField(
            QStringLiteral("insurance_number"), m_number, Qt::ImhDigitsOnly, Qt::AlignLeft, nullptr,
            [this](const QString &text) { m_number = text; }, searchBody));
    auto *searchButton = colouredButton(QStringLiteral("insuranceSearch"), tx(Texts::Insurance::searchButton),
        AppColors::green(), 16, searchBody);
    // The lambda drops the bool that clicked carries. Connected directly, that bool would arrive
    // as showError, be false for this button, and silence the messages about bad filters.
    connect(searchButton, &QPushButton::clicked, this, [this] { onSearch(); });
    searchRow->addWidget(searchButton, 0, Qt::AlignBottom);
    search->setChild(searchBody);
    column->addWidget(search);

    column->addWidget(titleWithLine(tx(Texts::Insurance::results), content()));
    // Redraws replace only what is inside this holder, so the search fields keep their text and
    // focus when results arrive.
    m_results = new QWidget(content());
    m_results->setObjectName(QStringLiteral("insuranceResults"));
    auto *resultsRow = new QHBoxLayout(m_results);
    resultsRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_results, 1);
    rebuildResults();
}

// Discards the list and the details and draws them again. The refund form goes with them, so an
// amount or note typed but not yet submitted is lost whenever this runs.
void ReturnInsuranceDialog::rebuildResults()
{
    // The constructor connects the signals before build() creates the holder, so a change can
    // arrive when there is nothing to fill yet.
    if (!m_results) {
        return;
    }
    auto *row = static_cast<QHBoxLayout *>(m_results->layout());
    // The click of a result row can lead here, so the old widgets are hidden at once but deleted
    // later: a button must not be destroyed inside its own signal. Items taken from a layout
    // belong to the caller and are deleted directly.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // Held by value, so the references taken in the loop do not depend on the provider's own list.
    const QList<Insurance> insurances = provider().searchedInsurances();
    // Without results the whole area stays empty, the details of a selected deposit included.
    if (insurances.isEmpty()) {
        return;
    }
    auto *scroll = new QScrollArea(m_results);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, DesignUnits::wi(6), 0);
    rows->setSpacing(DesignUnits::hi(6));
    for (int i = 0; i < insurances.size(); ++i) {
        const Insurance &insurance = insurances[i];
        const std::optional<OrderInsuranceRefund> local = localRefundOf(insurance);
        // A row is ticked by the back-end's status or by a paid refund of this station. Unlike
        // isRefunded(), this does not look at how much is left.
        const bool done
            = insurance.status() != InsuranceStatus::notReturned || (local && local->is_paid.value_or(false));
        const bool chosen = m_selected && sameDeposit(*m_selected, insurance);
        const QColor text = chosen ? QColor(Qt::white) : QColor(Qt::black);
        auto *item = new QPushButton(list);
        item->setObjectName(QStringLiteral("insuranceResult_%1").arg(i));
        item->setProperty("chosen", chosen);
        item->setProperty("done", done);
        item->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                .arg(chosen ? AppColors::brand().name() : QStringLiteral("#EEEEEE"))
                .arg(DesignUnits::ri(8)));
        item->setMinimumHeight(DesignUnits::hi(70));
        auto *inner = new QHBoxLayout(item);
        auto *texts = new QVBoxLayout;
        auto *name = label(
            tx(Texts::Insurance::name) + QStringLiteral(": ") + insurance.customer_name.value_or(QString()),
            13, item, QFont::Medium, text);
        auto *phone = label(
            tx(Texts::Insurance::phone) + QStringLiteral(": ") + insurance.customer_phone.value_or(QString()),
            13, item, QFont::Normal, text);
        texts->addWidget(name);
        texts->addWidget(phone);
        inner->addLayout(texts, 1);
        RiyalMoneyLabelWithAmount::Options price;
        price.amount = insurance.full_price.value_or(0);
        price.textStyle = AppTextStyle::textStyle14();
        price.textColor = text;
        price.iconColor = text;
        price.shortForm = true;
        inner->addWidget(new RiyalMoneyLabelWithAmount(price, item));
        if (done) {
            auto *mark = new CheckDoneIcon(24, item);
            mark->setObjectName(QStringLiteral("insuranceResultDone_%1").arg(i));
            inner->addWidget(mark);
        }
        // Labels and icons would otherwise be what the mouse hits; passing its events through
        // makes the whole row act as one button. This has to come after the last child is added,
        // as only children that exist by now are found.
        for (QWidget *child : item->findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Captured by value, because the click comes long after the loop's list has gone.
        connect(item, &QPushButton::clicked, this, [this, insurance] { onItem(insurance); });
        rows->addWidget(item);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch();
    scroll->setWidget(list);
    row->addWidget(scroll, 1);
    auto *rule = new QFrame(m_results);
    rule->setFrameShape(QFrame::VLine);
    rule->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    row->addWidget(rule);
    // The selection is a copy made at the click and is not looked up in the new results, so its
    // details stay up even if a later search no longer lists it.
    if (m_selected) {
        row->addWidget(buildDetails(*m_selected, m_results), 1);
    } else {
        // An empty half keeps the list at the width it has beside the details.
        row->addStretch(1);
    }
}

// Ends with either the refunded line or the refund form, and m_refundForm follows that choice: it
// is null when there is nothing to refund, which makes onRefund() return at once.
QWidget *ReturnInsuranceDialog::buildDetails(const Insurance &insurance, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("insuranceDetails"));
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(DesignUnits::hi(4));
    column->addWidget(label(tx(Texts::Insurance::customersInfo), 15, panel, QFont::Bold));
    auto line
        = [panel, column](const TextPair &caption, const std::optional<QString> &value, const QString &name) {
              auto *shown = label(tx(caption) + QStringLiteral(": ") + value.value_or(QString()), 13, panel);
              shown->setObjectName(name);
              column->addWidget(shown);
          };
    // Only the order number is left out when absent, as for a standalone deposit; the other lines
    // keep their caption with nothing after it.
    if (insurance.order_id) {
        line(Texts::Insurance::orderNumber, insurance.order_id, QStringLiteral("insuranceDetailsOrder"));
    }
    line(Texts::Insurance::insuranceNumber, insurance.invoice_number,
        QStringLiteral("insuranceDetailsNumber"));
    line(Texts::Insurance::name, insurance.customer_name, QStringLiteral("insuranceDetailsName"));
    line(Texts::Insurance::phone, insurance.customer_phone, QStringLiteral("insuranceDetailsPhone"));
    column->addWidget(label(tx(Texts::Insurance::insuranceItems), 15, panel, QFont::Bold));
    const auto &pots = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().insurancePots();
    int index = 0;
    for (const Pot &pot : insurance.pots.value_or(QList<Pot>())) {
        QString name;
        // The deposit's item gives an id and an amount; the name is looked up among the
        // restaurant's kinds in the current language. An unknown id shows the amount without a
        // name.
        for (const auto &kind : pots) {
            if (kind && pot.pot_id && kind->id == pot.pot_id) {
                name = (english() ? kind->en_name : kind->ar_name).value_or(QString());
                break;
            }
        }
        auto *shown = label(QString::number(pot.amount.value_or(0)) + QStringLiteral("  ") + name, 13, panel);
        shown->setObjectName(QStringLiteral("insuranceDetailsPot_%1").arg(index++));
        column->addWidget(shown);
    }
    column->addStretch();
    if (isRefunded(insurance)) {
        auto *refunded = new QWidget(panel);
        refunded->setObjectName(QStringLiteral("insuranceRefunded"));
        auto *row = new QHBoxLayout(refunded);
        row->addWidget(new CheckDoneIcon(22, refunded));
        row->addWidget(label(tx(Texts::Insurance::refunded), 15, refunded, QFont::Bold, AppColors::green()));
        RiyalMoneyLabelWithAmount::Options returned;
        returned.amount = insurance.returned_price.value_or(0);
        returned.textStyle = AppTextStyle::textStyle15();
        returned.textColor = AppColors::green();
        returned.iconColor = AppColors::green();
        returned.shortForm = true;
        row->addWidget(new RiyalMoneyLabelWithAmount(returned, refunded));
        row->addStretch();
        column->addWidget(refunded);
        m_refundForm = nullptr;
        return panel;
    }
    // Fixed for as long as this form exists, since the check below captures it by value;
    // onRefund() works it out afresh.
    const double ceiling = refundCeiling(insurance);
    m_refundForm = new AppForm(AppFormAutoValidateMode::afterSubmit, panel);
    m_refundForm->setObjectName(QStringLiteral("insuranceRefundForm"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QVBoxLayout;
    fields->addWidget(label(tx(Texts::Insurance::refundAmount), 13, body, QFont::Medium));
    // The tests run from empty to not a number to too high, and the first that fails supplies the
    // message.
    auto amountCheck = [ceiling](const QString &text) -> std::optional<QString> {
        if (text.isEmpty()) {
            return byLanguage(Texts::Insurance::fieldCannotBeEmpty);
        }
        if (auto numbers = AppValidators::validateOnlyNumbers(text, true, english())) {
            return numbers;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        // The small margin absorbs rounding in doubles: 0.3 - 0.1 gives slightly less than 0.2,
        // yet a typed 0.2 must pass against such a ceiling.
        if (ok && value > ceiling + 1e-9) {
            return byLanguage(Texts::Insurance::refundAboveAmount);
        }
        return std::nullopt;
    };
    // Offers everything still refundable: with 100 deposited and 40 refunded here, at most "60".
    // Before any local refund the amount itself is used, so a deposit without one starts with an
    // empty field, not with the "0" of its ceiling.
    const QString start
        = hasAnyLocalRefund(insurance) ? amountText(ceiling) : amountText(insurance.full_price);
    fields->addWidget(inputField(QStringLiteral("amount"), start, Qt::ImhFormattedNumbersOnly,
        Qt::AlignHCenter, amountCheck, nullptr, body));
    fields->addWidget(label(tx(Texts::Insurance::notes), 13, body, QFont::Medium));
    fields->addWidget(
        inputField(QStringLiteral("notes"), QString(), Qt::ImhNone, Qt::AlignLeft, nullptr, nullptr, body));
    row->addLayout(fields, 1);
    auto *refundButton = colouredButton(
        QStringLiteral("insuranceRefund"), tx(Texts::Insurance::refund), AppColors::green(), 16, body);
    connect(refundButton, &QPushButton::clicked, this, &ReturnInsuranceDialog::onRefund);
    row->addWidget(refundButton, 0, Qt::AlignBottom);
    m_refundForm->setChild(body);
    column->addWidget(m_refundForm);
    return panel;
}

void ReturnInsuranceDialog::onBack()
{
    popIfOnTop();
}

// Checks the filters and starts the search without waiting for its results. With showError false,
// as after a refund, filters that cannot be used end it silently.
void ReturnInsuranceDialog::onSearch(bool showError)
{
    std::optional<QString> phone;
    if (!m_phone.isEmpty()) {
        // The search takes the text as typed: blanks around it are refused.
        phone = normalisedMobileNumber(m_phone);
        // A phone that is not a mobile number stops the search even when a name or deposit number
        // is given, rather than being left out of it.
        if (!phone) {
            if (showError) {
                toast::showMessageToast(tx(Texts::Insurance::phoneInvalid));
            }
            return;
        }
    }
    if (!phone && m_name.isEmpty() && m_number.isEmpty()) {
        if (showError) {
            toast::showMessageToast(QString::fromUtf8(Texts::Insurance::mustUseOneOfTheFilters));
        }
        return;
    }
    // An unused name or number is passed as an empty text, an unused phone as no value.
    searchInsurances(m_number, m_name, phone);
}

void ReturnInsuranceDialog::onItem(const Insurance &insurance)
{
    // Copied before the redraw, which gives up the row whose click handler holds the argument.
    m_selected = insurance;
    rebuildResults();
}

void ReturnInsuranceDialog::onRefund()
{
    // m_busy keeps a second click from paying again while a refund is running. submit() comes
    // last, so the form is validated only when there is a deposit to refund.
    if (m_busy || !m_selected || !m_refundForm || !m_refundForm->submit()) {
        return;
    }
    const QVariantMap values = m_refundForm->fieldsValues();
    bool ok = false;
    const double amount = values.value(QStringLiteral("amount")).toString().toDouble(&ok);
    // Asks for the ceiling again, with the refunds known now. Zero and negative amounts end here,
    // and the form !(amount > 0) also catches a NaN, for which amount <= 0 would be false.
    if (!ok || !(amount > 0) || amount > refundCeiling(*m_selected) + 1e-9) {
        return;
    }
    const QString notes = values.value(QStringLiteral("notes")).toString();
    TaskScope::of(this).start(refund(*m_selected, notes, amount), QStringLiteral("refunding a deposit"));
}

// Takes its arguments by value because it outlives the click that started it, and m_selected may
// change or be cleared while it waits.
QCoro::Task<> ReturnInsuranceDialog::refund(Insurance insurance, std::optional<QString> notes, double amount)
{
    QPointer<ReturnInsuranceDialog> self(this);
    // A QCoro task runs at once up to its first wait, so this is set before the click handler
    // returns.
    m_busy = true;
    auto refunding = addReturnInsurance(std::move(insurance), std::move(notes), amount);
    const bool done = co_await std::move(refunding);
    // The dialog may have been destroyed during the wait; its members may be touched only if the
    // guarded pointer is still set.
    if (self) {
        m_busy = false;
    }
    // Kept outside the test on self, as it uses no member: a recorded refund is announced even
    // when the dialog has gone. A refund that was not recorded leaves the selection and the form
    // in place.
    if (done) {
        afterRefundNotifier().increase();
    }
}

void ReturnInsuranceDialog::afterRefund()
{
    TaskScope::of(this).start(loadLocalRefunds(), QStringLiteral("loading deposit refunds"));
    // Cleared before the redraw, so that the refunded deposit's details and form disappear with
    // it.
    m_selected.reset();
    onSearch(false);
    // Called directly because the search is not waited for, and does not even start if the filters
    // were meanwhile emptied or made invalid.
    rebuildResults();
}
