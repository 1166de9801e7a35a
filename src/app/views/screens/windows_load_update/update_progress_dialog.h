#pragma once

#include "logic/task_scope.h"

#include <QString>
#include <QWidget>

#include <memory>

class AppAssetImageBox;
class ClosePageButton;
class DownloadProgress;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class CircularSpinner;

// The installer update dialog: it starts downloading the offered installer
// as soon as it is shown and follows the download's progress (spinner, bar
// with percent, "Download failed" with a close button, or the install
// button). Only a failed download can be closed.
class UpdateProgressDialog : public QWidget
{
    Q_OBJECT

public:
    UpdateProgressDialog(QString build, QString link, QString version, QWidget *parent = nullptr);
    ~UpdateProgressDialog() override;

    // The progress shown: 0 before bytes, the fraction, 1 complete, -1 failed.
    double progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> download();
    void follow();
    void refresh();
    void applySizes();
    void placeClose();
    void onBack();

    QString m_build;
    QString m_link;
    QString m_version;
    bool m_started = false;
    // The download ended without a file and without an error.
    bool m_endedWithoutFile = false;
    std::shared_ptr<DownloadProgress> m_progress;
    AppAssetImageBox *m_logo;
    QLabel *m_downloading;
    QStackedLayout *m_bottom;
    CircularSpinner *m_spinner;
    QWidget *m_barRow;
    QProgressBar *m_bar;
    QLabel *m_percent;
    QLabel *m_failed;
    QPushButton *m_install;
    ClosePageButton *m_close;
    TaskScope m_tasks;
};
