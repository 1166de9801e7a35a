// The demo back-end: a sample restaurant served over TLS on a loopback
// address, for trying the program on a machine with no back-end. It prints
// its address as the first line of output, then the demo credentials.

#include "demo_certificate.h"
#include "demo_request_log.h"
#include "demo_restaurant.h"

#include "support/fake_backend.h"
#include "support/recorded_request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#endif

// Runs the set-up in a fixed order: options, data folder, certificate, restaurant, request log,
// then the listening backend. The folder comes first because the certificate, state and log paths
// all lie in it. A step that fails prints its reason to stderr and returns before anything reaches
// stdout, so a caller that gets the address knows the port is already open. The exit code is 2 for
// a bad address or port and 1 for the other failures checked here. The objects are locals of main
// and so last through app.exec(), where requests are handled.
int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // Ends with whatever started it (run.sh, a test), even when that one is
    // killed: a forgotten back-end would keep its port taken.
    const pid_t starter = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The starter may die before prctl takes effect, and then no signal would ever come. The
    // process has been given a new parent by then, so a changed parent id reveals it.
    if (getppid() != starter) {
        return 1;
    }
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrix-demo-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a sample restaurant to a Tavrix station."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"),
        QStringLiteral("Loopback address to listen on (default 127.0.0.1)."), QStringLiteral("address"),
        QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one (default 0)."), QStringLiteral("port"),
        QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
        QStringLiteral("Folder of the certificate, the state and the request log (default: data/demo-backend "
                       "beside the program)."),
        QStringLiteral("folder"));
    const QCommandLineOption fixturesOption(QStringLiteral("fixtures"),
        QStringLiteral("Folder of the sample restaurant's JSON files."), QStringLiteral("folder"),
        QStringLiteral(TAVRIX_DEMO_FIXTURES_DIR));
    const QCommandLineOption cardTerminalsOption(QStringLiteral("card-terminals"),
        QStringLiteral(
            "Give every station a sandbox card-terminal account (stations with a test terminal)."));
    parser.addOptions({addressOption, portOption, dataOption, fixturesOption, cardTerminalsOption});
    // Handles --help and unknown options by ending the process itself, so the code below sees only
    // options that parsed.
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // QHostAddress takes numeric addresses only, so "localhost" is null and refused. portOk tells
    // a typo from a real 0, since toUInt() gives 0 for both. The upper limit protects the quint16
    // cast below: 70000 would otherwise wrap to 4464.
    if (address.isNull() || !address.isLoopback() || !portOk || port > 65535) {
        std::fprintf(stderr, "demo back-end: give a loopback address and a port from 0 to 65535\n");
        return 2;
    }
    const QString dataFolder = parser.isSet(dataOption)
        ? parser.value(dataOption)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/demo-backend"));
    // mkpath() also succeeds when the folder already exists, so a restart passes here.
    if (!QDir().mkpath(dataFolder)) {
        std::fprintf(stderr, "demo back-end: cannot make %s\n", qPrintable(dataFolder));
        return 1;
    }

    QString whyNot;
    const auto certificate = DemoCertificate::ensure(dataFolder, &whyNot);
    if (!certificate) {
        std::fprintf(stderr, "demo back-end: %s\n", qPrintable(whyNot));
        return 1;
    }
    // The optional lets the constructor run inside the try block while the object lives on to the
    // end of main.
    std::optional<DemoRestaurant> restaurant;
    try {
        restaurant.emplace(
            parser.value(fixturesOption), QDir(dataFolder).filePath(QStringLiteral("state.json")));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo back-end: %s\n", error.what());
        return 1;
    }
    DemoRequestLog log(QDir(dataFolder).filePath(QStringLiteral("requests.jsonl")));
    if (!log.isOpen()) {
        std::fprintf(
            stderr, "demo back-end: cannot write the request log: %s\n", qPrintable(log.errorString()));
        return 1;
    }

    FakeBackend backend(certificate->certificate(), certificate->key(), address, quint16(port));
    if (!backend.isListening()) {
        std::fprintf(stderr, "demo back-end: cannot listen on %s:%u\n", qPrintable(address.toString()), port);
        return 1;
    }
    restaurant->setCardTerminals(parser.isSet(cardTerminalsOption));
    restaurant->install(backend);
    // The lambda holds log and backend by reference. Since backend is declared after log, it is
    // destroyed first and takes the connection with it.
    QObject::connect(&backend, &FakeBackend::requestReceived, &backend, [&](const RecordedRequest &request) {
        log.append(request);
        // Written to the log: nothing needs to be held in memory for the whole day.
        backend.clear();
    });

    std::printf("%s\n", qPrintable(backend.baseUrl()));
    std::printf("certificate: %s\n", qPrintable(DemoCertificate::certificateFile(dataFolder)));
    std::printf("request log: %s\n", qPrintable(QDir(dataFolder).filePath(QStringLiteral("requests.jsonl"))));
    // A missing key prints as empty text, but a value that is not a JSON string makes value()
    // throw, outside the try block above.
    for (const auto &member : restaurant->staff()) {
        // What the login screen asks for: its "membership number" is the staff number.
        std::printf("%s login: membership number %s, password %s\n", member.value("account_type", "").c_str(),
            member.value("staff_no", "").c_str(), member.value("password", "").c_str());
    }
    // Output to a pipe is buffered in full, so without the flush a waiting script would not see
    // the address while app.exec() runs.
    std::fflush(stdout);
    return app.exec();
}
