// The client certificate list Data/ssl_certificates.ini: [Certificates] Names "a|b|" and per certificate a section
// with "CER", "KEY" and the enciphered "Password". Every change is written at once, through a temporary file,
// owner-only.
#pragma once

#include <QString>
#include <QStringList>

struct TCertificateData {
    QString CertFile, KeyFile, Password;  // Password deciphered
};

class TCertificateList {
public:
    explicit TCertificateList(const QString& DataFolder);
    QString FileName() const { return FFile; }
    QString CertFolder() const;
    // The names in file order (each taken up to its "|").
    QStringList Names() const;
    bool Find(const QString& Name, TCertificateData* Data = nullptr) const;
    // Adds (or replaces) the certificate; raises EFCreateError when the file cannot be written.
    void Add(const QString& Name, const TCertificateData& Data);
    // Takes the name out of the list and its section out of the file; the certificate files stay.
    void Remove(const QString& Name);
    // A name that stays a plain file name: not empty, no "/", "\", "..", "|" or control characters ("NONE" is
    // the choice of no certificate). Why a name is refused, empty when it is fine.
    static QString NameProblem(const QString& Name);

private:
    QString FFile, FData;
};
