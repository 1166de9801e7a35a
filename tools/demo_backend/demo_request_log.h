#pragma once

#include <QFile>
#include <QString>

struct RecordedRequest;

// What the demo back-end received, one JSON object a line (time, method,
// path, query, body), appended to a file that outlives restarts. Passwords
// in a body are written as "***"; headers (the bearer token) are not written.
class DemoRequestLog
{
public:
    explicit DemoRequestLog(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_file.errorString(); }
    void append(const RecordedRequest &request);

private:
    QFile m_file;
};
