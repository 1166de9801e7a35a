/*
 * Finds a newer program version, downloads its installer and hands over to it. offerUpdate()
 * compares the back-end's reply with the installed version and opens the dialog.
 * startDownloadUpdate() fetches the file through download() and records its path in
 * m_downloadedFile, which installDownloadedUpdate() needs before it can verify the signature,
 * start the installer and end the program. Progress travels separately in a shared
 * DownloadProgress, which also identifies the latest download. The coroutines may outlive the
 * provider, so they hold a QPointer to it and check that after waiting, before they use members
 * again.
 */
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/device_info.h"
#include "data/models/base_model.h"
#include "data/models/url_prefix_fixer.h"
#include "data/providers/windows_auto_upgrader/download_progress.h"
#include "data/providers/windows_auto_upgrader/installer_verifier.h"
#include "data/providers/windows_auto_upgrader/installer_version.h"
#include "logic/app_report_functions.h"
#include "logic/awaitable_result.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorofuture.h>

using namespace std::chrono_literals;

namespace {
const QString stallPeriod = QStringLiteral("installer.stallTimeout");
const QString exitPeriod = QStringLiteral("installer.exitDelay");

// Starts the report without awaiting it, so a failing step returns to its caller at once.
void reportFailure(const QString &text)
{
    startDetached(
        appReportErrorToServerAndFireBase(text), QStringLiteral("appReportErrorToServerAndFireBase"));
}

// Empty text is not digits, so a blank build number counts as unknown.
bool isDigits(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    return digits.match(text).hasMatch();
}

// What the reply's handlers share with the download while it runs.
struct Transfer
{
    explicit Transfer(const QString &path)
        : file(path)
    { }
    // Writes go to a temporary file until commit() renames it. Destroyed without a commit, it
    // discards that file, so an interrupted download leaves nothing under the final name.
    QSaveFile file;
    qint64 received = 0;
    // Zero stands for an unannounced length and turns off both length checks.
    qint64 total = 0;
    // Set when the download ended it on purpose (status, stall, disk).
    std::optional<QString> failure;
};
} // namespace

// Gathers what the provider needs from the system as replaceable functions. Another Platform can
// be passed to the constructor to run the same logic without a real Downloads folder, process
// start or program exit.
WindowsAutoUpgraderProvider::Platform WindowsAutoUpgraderProvider::Platform::system()
{
    Platform platform;
    platform.downloadsFolder
        = [] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); };
    platform.appVersion = [] { return getAppVersion(); };
    platform.appBuildNumber = [] { return getAppBuildNumber(); };
    platform.verifier = InstallerVerifier::system();
    // Follows the verifier's convention: nothing means success, a text is the reason for failure.
    platform.startDetached = [](const QString &program) -> std::optional<QString> {
        if (QProcess::startDetached(program, {})) {
            return std::nullopt;
        }
        return QStringLiteral("The installer could not be started");
    };
    platform.exit = [](int code) { QCoreApplication::exit(code); };
    return platform;
}

WindowsAutoUpgraderProvider::WindowsAutoUpgraderProvider(QObject *parent)
    : WindowsAutoUpgraderProvider(Platform::system(), parent)
{ }

WindowsAutoUpgraderProvider::WindowsAutoUpgraderProvider(Platform platform, QObject *parent)
    : MainApiController(parent)
    , m_platform(std::move(platform))
{ }

WindowsAutoUpgraderProvider::~WindowsAutoUpgraderProvider()
{
    // Aborting makes the reply finish, so a download still waiting on it can resume and end
    // instead of running on without its provider.
    if (m_currentDownload) {
        m_currentDownload->abort();
    }
}

QCoro::Task<void> WindowsAutoUpgraderProvider::checkVersionAndShowUpdateDialog()
{
    QPointer<WindowsAutoUpgraderProvider> self(this);
    // No notice of its own for a lost connection: the station simply keeps
    // the installed version.
    const NetworkErrorHook quiet = [](const SocketException &) {};
    const ApiResponse response
        = co_await callApiEndPoint(endpoint(), HttpMethod::GET, Json(), defaultTimeout(), true, quiet);
    // The pointer is tested first because the provider may have been destroyed during the call. A
    // failed call ends the check quietly, with no dialog.
    if (!self || !response.success) {
        co_return;
    }
    co_await offerUpdate(response.bodyResponse);
}

QCoro::Task<void> WindowsAutoUpgraderProvider::offerUpdate(Json reply)
{
    const std::optional<QString> published = BaseModel::stringFieldParser(reply, "version");
    const std::optional<QString> link = BaseModel::stringFieldParser(reply, "download_link");
    // Both fields are required: a version without a link could not be downloaded, and a link
    // without a version could not be compared.
    if (!published || published->isEmpty() || !link || link->isEmpty()) {
        co_return;
    }
    const QString fullLink = UrlPrefixFixer::shared().fromJson(link->trimmed());
    const std::optional<InstallerVersion> offered = InstallerVersion::parse(*published);
    if (!offered) {
        co_return;
    }
    QPointer<WindowsAutoUpgraderProvider> self(this);
    const std::optional<QString> installed = co_await _getCurrentAppVersion();
    // An unreadable installed version stops here, since nothing could be shown to be newer than
    // it.
    if (!self || !installed) {
        co_return;
    }
    const std::optional<QString> installedBuild = co_await _getCurrentAppBuildNumberVersion();
    if (!self) {
        co_return;
    }
    // An unknown installed build becomes empty text. A higher version is still offered then, but a
    // higher build of the same version is not.
    if (InstallerVersion::isNewerThan(*offered, *installed, installedBuild.value_or(QString()))) {
        // The order is build, link, version, as in startDownloadUpdate(), where all three are
        // strings and a swap would compile unnoticed.
        AppShell::current().showLoadUpdateDialog(offered->build, fullLink, offered->version);
    }
}

QCoro::Task<void> WindowsAutoUpgraderProvider::startDownloadUpdate(
    QString build, QString link, QString version)
{
    QPointer<WindowsAutoUpgraderProvider> self(this);
    auto progress = std::make_shared<DownloadProgress>();
    // The local copy keeps this download's progress alive even if a later call replaces the
    // member; comparing the two afterwards tells whether this download is still the latest.
    m_downloadProgress = progress;
    // Forgets the earlier installer, so that it cannot be started while another one is being
    // fetched.
    m_downloadedFile.reset();
    notifyListeners();

    // Captures the progress object and not the provider, so it needs nothing that a destroyed
    // provider would take with it.
    const auto fail = [progress](const QString &reason) {
        progress->setValue(-1.0);
        reportFailure(reason);
    };

    const QUrl url(link.trimmed(), QUrl::StrictMode);
    // Strict parsing rejects malformed links instead of repairing them. A relative link fails too,
    // as it has neither scheme nor host.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        fail(QStringLiteral("The installer link is not an https address"));
        co_return;
    }
    const std::optional<QString> name = InstallerVersion::installerFileName(version, build);
    if (!name) {
        fail(QStringLiteral("The published version and build cannot name an installer"));
        co_return;
    }
    const QString folder = m_platform.downloadsFolder ? m_platform.downloadsFolder() : QString();
    // mkpath() also succeeds when the folder already exists, so this fails only if no location is
    // known or it cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        fail(QStringLiteral("There is no Downloads folder for the installer"));
        co_return;
    }
    const QString path = QDir(folder).filePath(*name);
    // A download is written under a temporary name and takes this name only
    // once complete, so a file here is a finished download of this version
    // and build: it is used again (its signature is still checked before it
    // is started).
    if (QFileInfo(path).isFile()) {
        // The path is set before the progress reaches 1.0, because setValue() signals at once and
        // a listener may go straight on to the installation.
        m_downloadedFile = path;
        progress->setValue(1.0);
        notifyListeners();
        co_return;
    }

    const std::optional<QString> failure = co_await download(url, path, progress);
    // Tested before the failure is looked at: if the provider is gone, the download ends without a
    // report.
    if (!self) {
        co_return;
    }
    if (failure) {
        fail(*failure);
        co_return;
    }
    // A newer download started meanwhile owns the file name now.
    if (m_downloadProgress != progress) {
        co_return;
    }
    m_downloadedFile = path;
    progress->setValue(1.0);
    notifyListeners();
}

// Fetches the address into the given path and returns nothing once the file is complete there,
// else the reason. The reply's handlers do the writing while this coroutine waits for the reply to
// finish; it then judges the result and commits or discards the file. The transfer is shared, so
// the handlers can still use it if this frame is destroyed first.
QCoro::Task<std::optional<QString>> WindowsAutoUpgraderProvider::download(
    QUrl url, QString path, std::shared_ptr<DownloadProgress> progress)
{
    auto transfer = std::make_shared<Transfer>(path);
    if (!transfer->file.open(QIODevice::WriteOnly)) {
        co_return QStringLiteral("The installer cannot be written: ") + transfer->file.errorString();
    }

    QNetworkRequest request(url);
    // A plain request: no back-end headers, no authorisation, never
    // redirected from https to http, and bytes as they are on the wire so
    // that the announced length is the length written.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = networkAccess().get(request);
    m_currentDownload = reply;

    const auto stallLimit = NamedPeriods::limit(stallPeriod, 60s);
    // Being a child of the reply, the timer is deleted with it and cannot fire on a dead reply.
    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    connect(stall, &QTimer::timeout, reply, [reply, transfer, stallLimit] {
        // The reason is recorded before abort(), because aborting finishes the reply with a
        // general network error that would otherwise be reported instead.
        transfer->failure = QStringLiteral("The installer download stalled: no data for %1 ms")
                                .arg(static_cast<qint64>(stallLimit.count()));
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, progress, stall, stallLimit] {
        // After a deliberate end, late data must not reach the file or restart the timer.
        if (transfer->failure) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            // An error page: never written; the reply ends by itself.
            reply->readAll();
            // An error page still counts as activity, so the status is reported later rather than
            // a stall.
            stall->start(stallLimit);
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A missing or negative length becomes 0, meaning unknown.
        transfer->total = length.isValid() ? std::max<qint64>(0, length.toLongLong()) : 0;
        const QByteArray chunk = reply->readAll();
        // A full disk shows up as a short count or -1; going on would leave a gap in the
        // installer.
        if (transfer->file.write(chunk) != chunk.size()) {
            transfer->failure
                = QStringLiteral("The installer cannot be written: ") + transfer->file.errorString();
            reply->abort();
            return;
        }
        transfer->received += chunk.size();
        // Stops as soon as the excess appears, for example at 1001 bytes of an announced 1000,
        // instead of writing on without a limit.
        if (transfer->total > 0 && transfer->received > transfer->total) {
            transfer->failure = QStringLiteral("The installer download sent more than its announced length");
            reply->abort();
            return;
        }
        progress->setBytes(transfer->received, transfer->total);
        // 1.0 is kept for the installer complete on disk; without a length
        // the dialog shows no fraction until then.
        double fraction = 0.0;
        if (transfer->total > 0) {
            // 500 of 1000 bytes gives 0.5, but 1000 of 1000 gives 0.999, because the file still
            // has to be committed.
            fraction = std::min(
                static_cast<double>(transfer->received) / static_cast<double>(transfer->total), 0.999);
        }
        progress->setValue(fraction);
        // Each chunk restarts the wait, so the limit applies to silence and not to the whole
        // download: a slow but steady transfer may take any time.
        stall->start(stallLimit);
    });

    AwaitableResult<bool> finished(false);
    connect(reply, &QNetworkReply::finished, reply, [finished] { finished.complete(true); });
    const QFuture<bool> ended = finished.future();
    // Started before the first byte, so a server that accepts the request and never answers is cut
    // off as well.
    stall->start(stallLimit);
    // The provider may be gone once this resumes: from here on only the
    // reply and the transfer are touched. A reply that went away without
    // finishing leaves the result false.
    const QPointer<QNetworkReply> alive(reply);
    const bool completed = co_await ended;
    // The reply may have been deleted during the wait, so it must not be touched on this path.
    // Dropping the uncommitted transfer discards the temporary file.
    if (!completed || !alive) {
        co_return QStringLiteral("The installer download was stopped");
    }

    stall->stop();
    // The outcome is copied out of the reply before it is released, and the checks below work on
    // these copies.
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The handlers go now, so that the file is this frame's alone.
    reply->disconnect();
    reply->deleteLater();

    // The order picks the most telling reason. A deliberate abort also sets a network error, so
    // its own text comes first. A 404 is a network error to Qt too, so the status is named before
    // the general error text.
    const std::optional<QString> failure = [&]() -> std::optional<QString> {
        if (transfer->failure) {
            return transfer->failure;
        }
        if (status != 0 && status != 200) {
            return QStringLiteral("The installer download answered status %1").arg(status);
        }
        if (error != QNetworkReply::NoError) {
            return QStringLiteral("The installer download failed: ") + errorText;
        }
        if (status != 200) {
            return QStringLiteral("The installer download got no HTTP status");
        }
        // A connection can close early without an error: 900 bytes of an announced 1000 fail here.
        // Without an announced length this cannot be checked and the file is accepted.
        if (transfer->total > 0 && transfer->received != transfer->total) {
            return QStringLiteral("The installer download ended after %1 of %2 bytes")
                .arg(transfer->received)
                .arg(transfer->total);
        }
        return std::nullopt;
    }();
    if (failure) {
        // Nothing half-written is kept under any name.
        transfer->file.cancelWriting();
        // After cancelWriting(), commit() removes the temporary file and returns false instead of
        // renaming it.
        transfer->file.commit();
        co_return failure;
    }
    // The file gets its final name here; startDownloadUpdate() takes a file under that name as
    // finished, so this must follow all the checks.
    if (!transfer->file.commit()) {
        co_return QStringLiteral("The installer cannot be saved: ") + transfer->file.errorString();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> WindowsAutoUpgraderProvider::installDownloadedUpdate()
{
    if (!m_downloadedFile) {
        co_return QStringLiteral("No installer has been downloaded");
    }
    // A copy, because a new download may reset the member while the signature is being checked.
    const QString file = *m_downloadedFile;
    co_return co_await _openInstallerAndCloseApp(file);
}

// Verifies, starts, waits and exits, in that order. Any refusal returns its reason and leaves the
// program running, so the user is not left with neither program nor installer.
QCoro::Task<std::optional<QString>> WindowsAutoUpgraderProvider::_openInstallerAndCloseApp(QString file)
{
    QPointer<WindowsAutoUpgraderProvider> self(this);
    // The local share keeps the verifier alive through the wait even if the provider is destroyed.
    const std::shared_ptr<InstallerVerifier> verifier = m_platform.verifier;
    if (!verifier) {
        const QString refusal
            = QStringLiteral("No signature verifier exists on this system: the installer is not started");
        reportFailure(refusal);
        co_return refusal;
    }
    const std::optional<QString> untrusted = co_await verifier->verify(file);
    // Must come before m_platform is used again, since that belongs to the provider.
    if (!self) {
        co_return QStringLiteral("The installer was not started");
    }
    if (untrusted) {
        reportFailure(*untrusted);
        co_return untrusted;
    }
    // A platform without a start function is treated as a failed start, because calling an empty
    // std::function would throw.
    const std::optional<QString> notStarted = m_platform.startDetached
        ? m_platform.startDetached(file)
        : std::optional<QString>(QStringLiteral("The installer could not be started"));
    if (notStarted) {
        reportFailure(*notStarted);
        co_return notStarted;
    }

    // The installer runs on its own; give it a moment before the program ends.
    // A coarse timer may end up to 5 % early; this moment is a minimum.
    co_await ClockTimer::pause(NamedPeriods::get(exitPeriod, 2s), Qt::PreciseTimer);
    // The installer is already running, so a provider destroyed during the pause only means that
    // no exit is requested here; the result is still success.
    if (self && m_platform.exit) {
        m_platform.exit(0);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> WindowsAutoUpgraderProvider::_getCurrentAppVersion()
{
    if (!m_platform.appVersion) {
        co_return std::nullopt;
    }
    const QString version = (co_await m_platform.appVersion()).trimmed();
    // Comparing the version with itself tests its form: "1.4.0" gives 0, while "1.4.0-beta" gives
    // nothing and counts as unknown.
    if (!InstallerVersion::compareVersions(version, version)) {
        co_return std::nullopt;
    }
    co_return version;
}

QCoro::Task<std::optional<QString>> WindowsAutoUpgraderProvider::_getCurrentAppBuildNumberVersion()
{
    if (!m_platform.appBuildNumber) {
        co_return std::nullopt;
    }
    const QString build = (co_await m_platform.appBuildNumber()).trimmed();
    // Unlike an unknown version, an unknown build does not stop the update check; offerUpdate()
    // goes on with an empty one.
    if (!isDigits(build)) {
        co_return std::nullopt;
    }
    co_return build;
}
