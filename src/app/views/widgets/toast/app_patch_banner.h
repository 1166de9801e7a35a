#pragma once

#include <QWidget>

enum class AppPatchToastType;
class QLabel;

// The update banner at the bottom edge: blue while a patch of the program is
// being downloaded, amber once it waits for a restart.
class AppPatchBanner : public QWidget
{
    Q_OBJECT
public:
    static constexpr double bannerHeight = 45;

    explicit AppPatchBanner(AppPatchToastType type, QWidget *parent = nullptr);

    AppPatchToastType type() const { return m_type; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppPatchToastType m_type;
    QLabel *m_label;
};
