/*
 * Builds a printer form whose inputs write into a private working record, then adds, updates,
 * deletes or tests a printer through coroutines. Because that record holds the edits, the widgets
 * are disposable: a language or size change discards them and builds them again from it. Adding
 * and deleting wait for an outcome with a busy flag up, which turns away a second save or delete
 * and holds off rebuilding. After each wait the dialog checks that it still exists before touching
 * its members, and an add or delete closes it only on success.
 */
#include "views/screens/home/menu/settings/add_printer_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/local_printer.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/printer_settings_logic.h"
#include "views/screens/home/menu/settings/widgets/action_button.h"
#include "views/screens/home/menu/settings/widgets/field_label.h"
#include "views/screens/home/menu/settings/widgets/printer_classification_form.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"
#include "views/screens/home/menu/settings/widgets/test_printer_button.h"
#include "views/screens/home/menu/settings/widgets/text_input_field.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// A null printer means adding: m_original stays null, the working record keeps its defaults and
// isEditing() is false for as long as the dialog lives.
AddPrinterDialog::AddPrinterDialog(std::shared_ptr<LocalPrinter> printer, QWidget *parent)
    : QWidget(parent)
    , m_original(std::move(printer))
    , m_printer(std::make_shared<LocalPrinter>())
{
    setObjectName(QStringLiteral("addPrinterDialog"));
    if (m_original) {
        // The copy gets its own category set (updateFrom copies it).
        m_printer->updateFrom(*m_original);
    }
    build();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        if (!m_busy) {
            build();
        }
    });
}

AddPrinterDialog::~AddPrinterDialog() = default;

AddPrinterDialog *AddPrinterDialog::updatePrinter(std::shared_ptr<LocalPrinter> printer)
{
    return new AddPrinterDialog(std::move(printer));
}

// Lays the form out afresh from m_printer, so entered values come back after a rebuild. m_unsaved
// is left alone, and leaving still asks if something was changed before.
void AddPrinterDialog::build()
{
    // The old layout has to go first, because a QWidget does not take a second layout while it
    // still has one.
    delete layout();
    for (QObject *child : children()) {
        if (child->isWidgetType()) {
            delete child;
        }
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto *closeButton = new ClosePageButton(
        [this] { TaskScope::of(this).start(onBack(), QStringLiteral("printer dialog back")); });
    closeButton->setObjectName(QStringLiteral("addPrinterClose"));
    closeRow->addWidget(closeButton);
    outer->addLayout(closeRow);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addPrinterContent"));
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(DesignUnits::wi(28), 0, DesignUnits::wi(28), DesignUnits::hi(24));
    column->setSpacing(DesignUnits::hi(16));

    auto *title = new QLabel(tx(isEditing() ? Texts::Settings::updatePrinter : Texts::Settings::addPrinter));
    title->setObjectName(QStringLiteral("addPrinterTitle"));
    QFont titleFont = AppTextStyle::textStyle22();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    auto *first = new QHBoxLayout;
    first->setSpacing(DesignUnits::wi(16));
    first->addWidget(
        new TextInputField(Texts::Settings::ipNumber, QStringLiteral("ip"), m_printer->ip, Qt::ImhDigitsOnly,
            [this](const QString &text) {
                // The text goes straight into the working record, so saving and testing read
                // m_printer and not the fields. Typing the old value back still leaves the dialog
                // marked as changed, since nothing clears that mark.
                m_printer->ip = text;
                markChanged();
            }),
        1);
    first->addWidget(new TextInputField(Texts::Settings::printerNameField, QStringLiteral("name"),
                         m_printer->name, Qt::ImhNone,
                         [this](const QString &text) {
                             m_printer->name = text;
                             markChanged();
                         }),
        1);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(DesignUnits::wi(16));
    second->addWidget(
        new TextInputField(Texts::Settings::port, QStringLiteral("port"), m_printer->port, Qt::ImhNone,
            [this](const QString &text) {
                m_printer->port = text;
                markChanged();
            }),
        1);
    auto *switches = new QVBoxLayout;
    switches->setSpacing(DesignUnits::hi(8));
    // Called only while build() runs, so it may capture the local `switches` by reference. The
    // handlers passed in live on with their toggles and therefore capture only `this`.
    auto addSwitch
        = [&](const TextPair &caption, bool value, const QString &objectName, std::function<void(bool)> on) {
              auto *row = new QHBoxLayout;
              row->addWidget(new FieldLabel(caption), 1);
              auto *toggle = new SettingsSwitchButton(true, value, std::move(on));
              toggle->setObjectName(objectName);
              row->addWidget(toggle);
              switches->addLayout(row);
          };
    addSwitch(Texts::Settings::printerActivation, m_printer->activated,
        QStringLiteral("printerActivationSwitch"), [this](bool value) {
            m_printer->activated = value;
            markChanged();
        });
    addSwitch(Texts::Settings::printerBeep, m_printer->beepBeforePrint, QStringLiteral("printerBeepSwitch"),
        [this](bool value) {
            m_printer->beepBeforePrint = value;
            markChanged();
        });
    second->addLayout(switches, 1);
    column->addLayout(second);

    // The form receives the shared working record itself, not a copy, and reports its edits
    // through the same mark as the fields.
    column->addWidget(new PrinterClassificationForm(true, m_printer, [this] { markChanged(); }));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(DesignUnits::wi(12));
    // The test uses the working record, so a printer can be tried with values that are not saved
    // yet. The captured pointer is the same object as m_printer and sees edits made after this
    // point.
    std::shared_ptr<LocalPrinter> working = m_printer;
    actions->addWidget(new TestPrinterButton([this, working] {
        TaskScope::of(this).start(testPrinterLogic(working), QStringLiteral("printer test"));
    }));
    // Only a printer that was handed in can be deleted; while adding there is no record to remove.
    if (isEditing()) {
        actions->addWidget(ActionButton::deleteButton(
            [this] { TaskScope::of(this).start(onDelete(), QStringLiteral("printer delete")); }, 108));
    }
    actions->addStretch(1);
    column->addLayout(actions);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    column->addWidget(divider);

    auto *save
        = new QPushButton(tx(isEditing() ? Texts::Settings::updatePrinter : Texts::Settings::addPrinter));
    save->setObjectName(QStringLiteral("savePrinterButton"));
    save->setCursor(Qt::PointingHandCursor);
    const int side = DesignUnits::ri(20);
    // The pixmap is drawn in device pixels and shown at the logical size: with a side of 20 and a
    // pixel ratio of 2 it is 40 by 40, shown as 20 by 20.
    save->setIcon(QIcon(AppIcons::plus().pixmap(QSize(side, side) * devicePixelRatioF(), Qt::white)));
    save->setIconSize(QSize(side, side));
    save->setFixedHeight(DesignUnits::hi(48));
    QFont saveFont = AppTextStyle::textStyle16();
    saveFont.setBold(true);
    save->setFont(saveFont);
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
            .arg(AppColors::brand().name())
            .arg(DesignUnits::ri(10)));
    connect(save, &QPushButton::clicked, this,
        [this] { TaskScope::of(this).start(onSave(), QStringLiteral("printer save")); });
    column->addWidget(save);
    column->addStretch(1);

    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    setFixedWidth(DesignUnits::wi(572));
    // Room for the whole form of a cashier printer, within 400 and the
    // window's height; a taller content (many kitchen categories) scrolls.
    const int most = std::max(DesignUnits::hi(400), int(DesignUnits::instance().windowSize().height()));
    // `most` is at least the lower bound, as std::clamp requires. With design units equal to
    // pixels, a window 600 high gives 600, one of 900 gives 640, and one of 300 still gives 400.
    setFixedHeight(std::clamp(DesignUnits::hi(640), DesignUnits::hi(400), most));
}

// Pops a page only while this dialog is the current one. A save or delete that finishes after
// another page has come on top thus does not pop that page.
void AddPrinterDialog::close()
{
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::closeKeyboard();
        AppNavigationHandler::popPage();
    }
}

// Without changes this closes at once; otherwise the user has to confirm, and a refusal leaves the
// form as it is.
QCoro::Task<void> AddPrinterDialog::onBack()
{
    // The dialog can be destroyed while the question is open; the QPointer then turns null and the
    // coroutine ends without using `this`.
    QPointer<AddPrinterDialog> self(this);
    if (m_unsaved) {
        const bool leave = co_await showConfirmAlertDialog(
            tx(Texts::Settings::confirm), tx(Texts::Settings::unsavedChangesQuestion));
        if (!self || !leave) {
            co_return;
        }
    }
    self->close();
}

// Invalid data or a running add or delete ends the call with nothing changed. Adding waits for a
// result and stays open with the input kept when it fails; updating has no wait and closes
// directly.
QCoro::Task<void> AddPrinterDialog::onSave()
{
    if (m_busy || !isPrinterDataValid(*m_printer)) {
        co_return;
    }
    QPointer<AddPrinterDialog> self(this);
    if (!isEditing()) {
        // Raised before the wait so that a second click returns at the top, and lowered only after
        // the check that the dialog still exists.
        m_busy = true;
        // The list keeps its own record; the dialog may go on editing its copy.
        const bool added = co_await addNewPrinter(std::make_shared<LocalPrinter>(*m_printer));
        if (!self) {
            co_return;
        }
        m_busy = false;
        if (added) {
            close();
        }
        co_return;
    }
    // The given record is updated in place, so whoever shares the pointer sees the new values.
    // This is the first moment an edit reaches it.
    m_original->updateFrom(*m_printer);
    saveChangesOnPrinter(m_original);
    close();
}

// Passes on the original record, not the working copy, so unsaved edits play no part in what is
// deleted. If the deletion does not go through, the dialog stays open and usable.
QCoro::Task<void> AddPrinterDialog::onDelete()
{
    if (m_busy || !m_original) {
        co_return;
    }
    QPointer<AddPrinterDialog> self(this);
    m_busy = true;
    const bool deleted = co_await deletePrinterLogic(m_original);
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (deleted) {
        close();
    }
}

// Captions are looked up when the widgets are built, so a new language needs a new form.
void AddPrinterDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && !m_busy) {
        build();
    }
    QWidget::changeEvent(event);
}

void AddPrinterDialog::paintEvent(QPaintEvent *)
{
    // Painted, not styled: a style sheet here would restyle the text fields.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the rounded shape gets no outline, and the corners outside it are left
    // unpainted.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double radius = DesignUnits::r(14);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
