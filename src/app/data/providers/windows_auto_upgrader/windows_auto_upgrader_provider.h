#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "logic/json_text.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class DownloadProgress;
class InstallerVerifier;
class QNetworkReply;

// Installer updates: compares the version the back-end publishes with the
// installed one, offers the update through the shell's dialog, downloads the
// installer into the Downloads folder, and starts it only when its signature
// is trusted; the program then exits.
class WindowsAutoUpgraderProvider : public MainApiController
{
    Q_OBJECT

public:
    // What the provider needs of the system, replaceable as a whole.
    struct Platform
    {
        // The user's Downloads folder; empty when there is none.
        std::function<QString()> downloadsFolder;
        // The installed version ("1.4.0") and build number ("11").
        std::function<QCoro::Task<QString>()> appVersion;
        std::function<QCoro::Task<QString>()> appBuildNumber;
        // None where the system has no verifier: then nothing is started.
        std::shared_ptr<InstallerVerifier> verifier;
        // Starts the program detached, without arguments. Nothing when it
        // started, else the reason.
        std::function<std::optional<QString>(const QString &program)> startDetached;
        // Ends the program with the code.
        std::function<void(int code)> exit;

        static Platform system();
    };

    explicit WindowsAutoUpgraderProvider(QObject *parent = nullptr);
    explicit WindowsAutoUpgraderProvider(Platform platform, QObject *parent = nullptr);
    ~WindowsAutoUpgraderProvider() override;

    static QString endpoint() { return QStringLiteral("windowsAppLinks/latestVersion"); }

    // The current download's progress; none before the first download.
    // Every download makes a new one.
    std::shared_ptr<DownloadProgress> downloadProgress() const { return m_downloadProgress; }
    // The complete installer of the last download; none until one is complete.
    std::optional<QString> downloadedFile() const { return m_downloadedFile; }

    // Asks the back-end for the latest version and offers it when it is
    // newer. Every failure ends the check without a message.
    QCoro::Task<void> checkVersionAndShowUpdateDialog();

    // Offers the update a latest-version reply describes ("version",
    // "download_link") when it is newer than the installed program. Any
    // reply it cannot read is ignored without a message.
    QCoro::Task<void> offerUpdate(Json reply);

    // Downloads the installer of that version and build over https. Ends
    // with downloadProgress() at 1.0 and downloadedFile() set, or at -1.0.
    QCoro::Task<void> startDownloadUpdate(QString build, QString link, QString version);

    // Starts the downloaded installer once its signature is verified, then
    // ends the program with code 0 after a short pause. Nothing when it was
    // started, else why not (no file, no verifier, untrusted, failed start);
    // each refusal is reported.
    QCoro::Task<std::optional<QString>> installDownloadedUpdate();

private:
    QCoro::Task<std::optional<QString>> _openInstallerAndCloseApp(QString file);
    // The installed version when it is dot-separated numbers, and the
    // installed build number when it is digits; else none.
    QCoro::Task<std::optional<QString>> _getCurrentAppVersion();
    QCoro::Task<std::optional<QString>> _getCurrentAppBuildNumberVersion();
    // Streams the reply into the file; nothing on success, else the reason.
    QCoro::Task<std::optional<QString>> download(
        QUrl url, QString path, std::shared_ptr<DownloadProgress> progress);

    Platform m_platform;
    // The download's reply, aborted when the provider goes first.
    QPointer<QNetworkReply> m_currentDownload;
    std::shared_ptr<DownloadProgress> m_downloadProgress;
    std::optional<QString> m_downloadedFile;
};
