/*
 * Frames a page body on a plain background and can pin the page to one language. The pinned locale
 * sets the reading direction, and the static lookups find it by walking up the parents of a view.
 */
#include "views/widgets/app_scaffold.h"

#include "l10n/app_localizations.h"

#include <QPainter>
#include <QVBoxLayout>

AppScaffold::AppScaffold(QWidget *body, QWidget *parent)
    : AppScaffold(body, Options(), parent)
{ }

AppScaffold::AppScaffold(QWidget *body, Options options, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
    , m_options(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    // A desktop window has no system insets; both flags leave no margin here.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (body) {
        layout->addWidget(body);
    }
    if (m_options.locale) {
        setLocale(*m_options.locale);
        // A direction set explicitly is kept when the application's direction changes, and child
        // widgets inherit it.
        setLayoutDirection(m_options.locale->textDirection());
    }
}

// Starts at the view itself and passes over scaffolds without a locale. A null view, or one not
// yet placed inside its page, gets the application's table.
const AppLocalizations &AppScaffold::localizationsFor(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (const auto *scaffold = qobject_cast<const AppScaffold *>(w)) {
            if (scaffold->m_options.locale) {
                return lookupAppLocalizations(*scaffold->m_options.locale);
            }
        }
    }
    return AppLocalizations::of();
}

QString AppScaffold::textFor(const QWidget *view, const TextPair &pair)
{
    return localizationsFor(view).text(pair);
}

void AppScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_options.backgroundColor);
}
