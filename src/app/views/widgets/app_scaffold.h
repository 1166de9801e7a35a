#pragma once

#include "l10n/text_pair.h"

#include <QColor>
#include <QLocale>
#include <QWidget>

#include <optional>

class AppLocalizations;

// A page frame: the body fills the page, kept clear of the system's insets at
// the top and the bottom as the two flags say (a desktop window has none),
// on the background colour, relaid on every window size change.
//
// With a locale the page speaks that language instead of the application's:
// its reading direction is the locale's (it no longer follows the language
// switch), and views inside it take their texts through
// AppScaffold::localizationsFor(this) / textFor(this, pair), which answer the
// page's table (the customer display forces Arabic this way).
class AppScaffold : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool topSafeArea = true;
        bool bottomSafeArea = true;
        std::optional<QLocale> locale;
        QColor backgroundColor = Qt::white;
    };

    // Takes ownership of the body (may be none).
    explicit AppScaffold(QWidget *body, QWidget *parent = nullptr);
    AppScaffold(QWidget *body, Options options, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    std::optional<QLocale> pageLocale() const { return m_options.locale; }

    // The text table for a view: that of the nearest enclosing scaffold with
    // a locale, else the application's.
    static const AppLocalizations &localizationsFor(const QWidget *view);
    static QString textFor(const QWidget *view, const TextPair &pair);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_body;
    Options m_options;
};
