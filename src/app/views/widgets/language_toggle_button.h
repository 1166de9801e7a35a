#pragma once

#include <QAbstractButton>
#include <QColor>

// The language switch: the language icon and "AR" while the interface is
// Arabic, "EN" while English, always from left to right. A press turns the
// interface to the other language through AppSettingsProvider (which stores
// the choice and tells every view).
class LanguageToggleButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LanguageToggleButton(
        QColor iconColor = Qt::black, QColor textColor = Qt::black, QWidget *parent = nullptr);

    bool isArabic() const { return m_isArabic; }
    QString label() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void readLanguage();
    void toggleLanguage();

    QColor m_iconColor;
    QColor m_textColor;
    bool m_isArabic = true;
};
