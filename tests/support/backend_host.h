#pragma once

#include <QString>

class FakeBackend;

// Points the program's back-end configuration (both deployments) at a fake
// back-end while alive, so every service's calls go to it; afterwards the
// host settings are removed and the configuration is read again.
//
//   FakeBackend backend;
//   ScopedBackendHost host(backend);
//   backend.setReply("POST", "/api/v1/staff/login", FakeReply::json({...}));
class ScopedBackendHost
{
public:
    explicit ScopedBackendHost(const FakeBackend &backend);
    // A host and port such as "127.0.0.1:4431".
    explicit ScopedBackendHost(const QString &hostAndPort);
    ~ScopedBackendHost();
    ScopedBackendHost(const ScopedBackendHost &) = delete;
    ScopedBackendHost &operator=(const ScopedBackendHost &) = delete;

    // "https://<host>/api/v1/" followed by the path, as the pipeline sends it.
    QString apiAddress(const QString &path) const;

private:
    QString m_host;
};
