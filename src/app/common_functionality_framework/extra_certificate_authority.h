#pragma once

#include <QString>

#include <optional>

// A certificate authority trusted besides the system's, so that a back-end
// with a certificate of its own can be used: the installation setting
// "extraCaCertificatesFile" names a PEM file of one or more CA certificates.
// Verification stays on for every connection.
class ExtraCertificateAuthority
{
public:
    static QString settingKey() { return QStringLiteral("extraCaCertificatesFile"); }

    // Adds the certificates of the named file to the trusted authorities of
    // every TLS connection the program makes from now on. None when that
    // worked or no file is named; otherwise the reason (the file cannot be
    // read or holds no certificate), and the system's authorities stay the
    // only ones.
    static std::optional<QString> installFromSettings();
    static std::optional<QString> install(const QString &path);
};
